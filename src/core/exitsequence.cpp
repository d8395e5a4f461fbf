/*
 * Runs the closing steps once, in order, passing over empty ones.
 */
#include "core/exitsequence.h"

ExitSequence::ExitSequence(Step stopSearch, std::vector<Step> unloadSteps, Step endProcess)
    : stopSearch_(std::move(stopSearch)), unloadSteps_(std::move(unloadSteps)), endProcess_(std::move(endProcess))
{
}

void ExitSequence::run()
{
    if (started_)
        return;
    // Set before the first step, so that a run() called from within a step finds it.
    started_ = true;
    if (stopSearch_)
        stopSearch_();
    for (const Step &unload : unloadSteps_) {
        if (unload)
            unload();
    }
    if (endProcess_)
        endProcess_();
}
