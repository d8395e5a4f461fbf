#pragma once

#include <functional>
#include <vector>

// The one way out of the program, whichever closing command started it:
// stop a running search, unload the windows in their fixed order, end.
// Unloading the main window raises its own closing events, which call run()
// again; such a nested run returns at once and the outer one finishes.
class ExitSequence {
public:
    using Step = std::function<void()>;

    ExitSequence(Step stopSearch, std::vector<Step> unloadSteps, Step endProcess);

    void run();
    bool hasRun() const { return started_; }

private:
    Step stopSearch_;
    std::vector<Step> unloadSteps_;
    Step endProcess_;
    bool started_ = false;
};
