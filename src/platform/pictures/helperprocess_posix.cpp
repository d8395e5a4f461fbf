#include "platform/pictures/helperprocess.h"

#include <sys/resource.h>

void prepareHelperProcess(long long dataBytes)
{
    // The data limit covers the heap and private mappings, not the shared
    // libraries, so it bounds what a drawing allocates and little else.
    if (dataBytes >= 0) {
        const rlimit data{static_cast<rlim_t>(dataBytes), static_cast<rlim_t>(dataBytes)};
        setrlimit(RLIMIT_DATA, &data);
    }
}

void limitNextJob(int cpuSeconds)
{
    // The limit counts the whole life of the process, which draws many
    // metafiles: each job gets its own seconds on top of what is used.
    rusage used{};
    getrusage(RUSAGE_SELF, &used);
    rlimit cpu{};
    getrlimit(RLIMIT_CPU, &cpu);
    cpu.rlim_cur = static_cast<rlim_t>(used.ru_utime.tv_sec + used.ru_stime.tv_sec + 1 + cpuSeconds);
    setrlimit(RLIMIT_CPU, &cpu);
}
