#include "platform/pictures/memorybudget.h"

#include "core/picturebudget.h"

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace {

qint64 physicalMemory()
{
#ifdef Q_OS_WIN
    MEMORYSTATUSEX status{};
    status.dwLength = sizeof(status);
    return GlobalMemoryStatusEx(&status) ? qint64(status.ullTotalPhys) : 0;
#else
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    return pages > 0 && pageSize > 0 ? qint64(pages) * pageSize : 0;
#endif
}

}  // namespace

qint64 pictureMemoryBudget()
{
    static const qint64 budget = [] {
        // A test or a small machine may ask for less; never for more.
        const qint64 asked = qEnvironmentVariableIntValue("TARNIVOX_PICTURE_BUDGET_MB") * (qint64(1) << 20);
        const qint64 own = picturebudget::forPhysicalMemory(physicalMemory());
        return asked > 0 && asked < own ? asked : own;
    }();
    return budget;
}
