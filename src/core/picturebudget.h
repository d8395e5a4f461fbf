#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>
#include <QtGlobal>
#include <functional>
#include <optional>

// How much memory one picture may take, and what that allows a decoder to
// make of it. Every decoder asks here before it allocates pixels.
//
// The budget is an eighth of the machine's physical memory, never more than
// 512 MiB and never less than 64 MiB: a single picture then cannot starve
// the rest of the desktop, and a photo of 24 megapixels (96 MB of pixels)
// still shows whole on any machine that runs a desktop at all.
//
// The machine's memory is not always the program's, though: a session may
// run in a control group with a memory limit of its own, or under a limit on
// its address space or data. The budget is then at most half of what such a
// limit leaves the program (the limit less what is used already); the other
// half stays for the rest of the program, the window that paints the picture
// among it. The smallest of these rules wins.
namespace picturebudget {

constexpr qint64 kCeilingBytes = qint64(512) << 20;
constexpr qint64 kFloorBytes = qint64(64) << 20;
constexpr int kBytesPerPixel = 4;  // every picture is shown from 32-bit pixels

// The budget for a machine with this much physical memory (0: unknown).
qint64 forPhysicalMemory(qint64 physicalBytes);

// A file's text by its path; none when it cannot be read.
using ReadFile = std::function<std::optional<QByteArray>(const QString &path)>;

// The memory the process's control groups leave it, from the kernel's files:
// `procSelfCgroup` is the text of /proc/self/cgroup, `read` reads the files
// under /sys/fs/cgroup. For each group on the way from the process's own up
// to the root, with a limit (cgroup v2 memory.max, v1
// memory.limit_in_bytes): the limit less what the group already holds that
// cannot be given back (its memory.stat's anon, or rss, or at least
// `ownResidentBytes`); the smallest of these. None: no group limits memory.
std::optional<qint64> cgroupRoom(const QByteArray &procSelfCgroup, qint64 ownResidentBytes, const ReadFile &read);

// A "Name:  N kB" field of /proc/self/status, in bytes; none when missing.
std::optional<qint64> statusBytes(const QByteArray &procSelfStatus, const QByteArray &name);

struct Limits {
    qint64 physicalBytes = 0;
    std::optional<qint64> cgroupRoom;        // see cgroupRoom()
    std::optional<qint64> addressSpaceRoom;  // RLIMIT_AS less the address space in use
    std::optional<qint64> dataRoom;          // RLIMIT_DATA less the data in use
};

// The budget under all of these: the physical memory's rule, and half of
// each room (never below nothing).
qint64 forLimits(const Limits &limits);

// The least room the control groups and the process's own limits leave it
// (never below nothing); none when only the physical memory bounds it.
std::optional<qint64> leastRoom(const Limits &limits);

// Whether a picture of this size fits the budget as 32-bit pixels.
bool fits(const QSize &size, qint64 budgetBytes);

// The bytes of 32-bit pixels of this size.
qint64 pixelBytes(const QSize &size);

// The largest size of the same shape, no larger than `size`, that holds at
// most `maxPixels` pixels (at least 1 x 1).
QSize shrunkTo(const QSize &size, qint64 maxPixels);

}  // namespace picturebudget
