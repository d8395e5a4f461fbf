#include "platform/pictures/helperprocess.h"

#include <sys/resource.h>

void prepareHelperProcess(long long dataBytes, int cpuSeconds)
{
    // The data limit covers the heap and private mappings, not the shared
    // libraries, so it bounds what a drawing allocates and little else.
    if (dataBytes >= 0) {
        const rlimit data{static_cast<rlim_t>(dataBytes), static_cast<rlim_t>(dataBytes)};
        setrlimit(RLIMIT_DATA, &data);
    }
    const rlimit cpu{static_cast<rlim_t>(cpuSeconds), static_cast<rlim_t>(cpuSeconds)};
    setrlimit(RLIMIT_CPU, &cpu);
}
