#include "platform/pictures/memorybudget.h"

#include "core/picturebudget.h"
#include "platform/memorylimits.h"

namespace {

thread_local qint64 held = 0;  // a PictureBudgetScope's budget; 0: none

qint64 ownBudget() { return picturebudget::forLimits(memoryLimitsNow()); }

}  // namespace

qint64 pictureMemoryBudget()
{
    if (held > 0)
        return held;
    // A test or a small machine may ask for less; never for more.
    static const qint64 asked = qEnvironmentVariableIntValue("TARNIVOX_PICTURE_BUDGET_MB") * (qint64(1) << 20);
    // Measured at every call, while the variable is read once per process. With room for 512 MB,
    // asking for 64 gives 64 MB and asking for 1024 still gives 512 MB.
    const qint64 own = ownBudget();
    return asked > 0 && asked < own ? asked : own;
}

PictureBudgetScope::PictureBudgetScope() : outer_(held)
{
    // A nested scope keeps the budget already held. The floor of 1 stops an exhausted budget from
    // reading as 0, which means none is held.
    if (held == 0)
        held = std::max<qint64>(1, pictureMemoryBudget());
}

PictureBudgetScope::PictureBudgetScope(qint64 budget) : outer_(held) { held = std::max<qint64>(1, budget); }

PictureBudgetScope::~PictureBudgetScope() { held = outer_; }
