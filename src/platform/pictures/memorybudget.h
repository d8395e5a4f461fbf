#pragma once

#include <QtGlobal>

// The memory budget of one picture on this machine (see core/picturebudget.h):
// the physical memory's rule, the control group's room and the process's
// own limits, read as they are now.
qint64 pictureMemoryBudget();

// Holds the budget still on this thread while it lives: a decode measures
// itself against the room there was when it began, not against what its own
// allocations have left.
class PictureBudgetScope {
public:
    PictureBudgetScope();
    // Holds `budget`, measured on another thread (a decode handed to a
    // decoder thread keeps its caller's budget).
    explicit PictureBudgetScope(qint64 budget);
    ~PictureBudgetScope();
    PictureBudgetScope(const PictureBudgetScope &) = delete;
    PictureBudgetScope &operator=(const PictureBudgetScope &) = delete;

private:
    qint64 outer_;
};
