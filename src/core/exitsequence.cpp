#include "core/exitsequence.h"

#include "core/appstate.h"

ExitSequence::ExitSequence(AppState &state, std::vector<Step> unloadSteps, Step endProcess)
    : state_(state), unloadSteps_(std::move(unloadSteps)), endProcess_(std::move(endProcess))
{
}

void ExitSequence::run()
{
    if (started_)
        return;
    started_ = true;
    state_.keepSearching = false;
    for (const Step &unload : unloadSteps_) {
        if (unload)
            unload();
    }
    if (endProcess_)
        endProcess_();
}
