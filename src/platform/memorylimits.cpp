/*
 * Gathers, at each call, the memory figures a picture budget is worked out from, keeping nothing
 * between calls. On Linux one reading of the process's status supplies what is in use for all
 * three rooms; other Unix systems get the bare limits, and Windows the physical memory alone. A
 * figure that cannot be read stays unset or counts as zero, so the caller gets its Limits either
 * way.
 */
#include "platform/memorylimits.h"

#include <QFile>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace {

qint64 physicalMemory()
{
#ifdef Q_OS_WIN
    MEMORYSTATUSEX status{};
    // The call fails unless the structure's size is filled in first.
    status.dwLength = sizeof(status);
    return GlobalMemoryStatusEx(&status) ? qint64(status.ullTotalPhys) : 0;
#else
    // sysconf answers -1 for what it cannot tell, which ends as 0 below.
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    return pages > 0 && pageSize > 0 ? qint64(pages) * pageSize : 0;
#endif
}

#ifdef Q_OS_LINUX
// The kernel's small text files, read whole (their size says 4096 or 0).
std::optional<QByteArray> readSmallFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return std::nullopt;
    QByteArray text = file.read(64 * 1024);
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return text;
}
#endif

#ifndef Q_OS_WIN
// A resource limit less what is in use; none without a limit.
std::optional<qint64> roomUnder(int resource, std::optional<qint64> used)
{
    rlimit limit{};
    if (getrlimit(resource, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return std::nullopt;
    // Negative once use is past the limit: 1000 allowed and 1200 used give -200. With use unknown
    // the whole limit counts as room.
    return qint64(limit.rlim_cur) - used.value_or(0);
}
#endif

}  // namespace

picturebudget::Limits memoryLimitsNow()
{
    picturebudget::Limits limits;
    limits.physicalBytes = physicalMemory();
#ifdef Q_OS_LINUX
    const QByteArray status = readSmallFile(QStringLiteral("/proc/self/status")).value_or(QByteArray());
    const qint64 resident = picturebudget::statusBytes(status, "VmRSS").value_or(0);
    if (const std::optional<QByteArray> groups = readSmallFile(QStringLiteral("/proc/self/cgroup")))
        limits.cgroupRoom = picturebudget::cgroupRoom(*groups, resident, readSmallFile);
    limits.addressSpaceRoom = roomUnder(RLIMIT_AS, picturebudget::statusBytes(status, "VmSize"));
    limits.dataRoom = roomUnder(RLIMIT_DATA, picturebudget::statusBytes(status, "VmData"));
#elif !defined(Q_OS_WIN)
    limits.addressSpaceRoom = roomUnder(RLIMIT_AS, std::nullopt);
    limits.dataRoom = roomUnder(RLIMIT_DATA, std::nullopt);
#endif
    return limits;
}

