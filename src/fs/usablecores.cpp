/*
 * Counts the affinity mask's cores on Linux, otherwise takes the standard library's figure.
 */
#include "fs/usablecores.h"

#include <algorithm>
#include <thread>
#if defined(__linux__)
#include <sched.h>
#endif

int usableCores()
{
#if defined(__linux__)
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
        return CPU_COUNT(&set);
#endif
    // hardware_concurrency() may return 0 for unknown, which becomes 1 here.
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}
