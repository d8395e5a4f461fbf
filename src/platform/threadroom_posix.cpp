#include "platform/threadroom.h"

#include <condition_variable>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <mutex>
#include <sys/resource.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// The usual limits lie above this (the kernel's default for a machine with
// 4 GB of memory is 16,384): below it, someone chose a limit, and it may bite.
constexpr rlim_t kUsualLimit = 16384;

// How many threads could be started at once, up to `wanted`; all have ended
// when it returns.
int threadsThatStart(int wanted)
{
    std::mutex lock;
    std::condition_variable released;
    bool done = false;
    std::vector<std::thread> threads;
    threads.reserve(static_cast<std::size_t>(wanted));
    for (int i = 0; i < wanted; ++i) {
        try {
            threads.emplace_back([&] {
                std::unique_lock<std::mutex> hold(lock);
                released.wait(hold, [&] { return done; });
            });
        } catch (const std::system_error &) {
            break;
        }
    }
    {
        const std::lock_guard<std::mutex> hold(lock);
        done = true;
    }
    released.notify_all();
    for (std::thread &t : threads)
        t.join();
    return static_cast<int>(threads.size());
}

}  // namespace

std::optional<QString> tooFewThreads()
{
    struct rlimit limit {};
    if (::getrlimit(RLIMIT_NPROC, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur >= kUsualLimit
        || ::geteuid() == 0)  // the limit does not hold for the superuser
        return std::nullopt;
    const int started = threadsThatStart(kThreadsNeeded);
    if (started >= kThreadsNeeded)
        return std::nullopt;
    return QStringLiteral("Tarnivox cannot start: this session lets it start only %1 of the %2 threads it needs "
                          "(the user may run %3 processes and threads at once).")
        .arg(started)
        .arg(kThreadsNeeded)
        .arg(static_cast<qulonglong>(limit.rlim_cur));
}

std::optional<QString> tooLittleAddressSpace()
{
    struct rlimit limit {};
    if (::getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY
        || limit.rlim_cur >= static_cast<rlim_t>(kAddressSpaceNeededMb) * 1024 * 1024)
        return std::nullopt;
    return QStringLiteral("Tarnivox cannot start: this session lets it use only %1 MB of address space "
                          "(ulimit -v), and it needs %2 MB.")
        .arg(static_cast<qulonglong>(limit.rlim_cur / (1024 * 1024)))
        .arg(kAddressSpaceNeededMb);
}

void keepFewMemoryPoolsUnderALimit()
{
#if defined(__GLIBC__)
    struct rlimit limit {};
    if (::getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
        ::mallopt(M_ARENA_MAX, 4);
#endif
}
