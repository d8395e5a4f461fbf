/*
 * Works out how many bytes of pixels one picture may take, and scales picture sizes to a pixel
 * count. Text from the kernel's files is parsed into optional numbers, so a missing or malformed
 * value drops out instead of counting as zero. The room figures gathered in Limits then pull the
 * budget down from the physical memory's share. Nothing here keeps state or opens a file itself:
 * cgroupRoom reads through the function its caller passes in.
 */
#include "core/picturebudget.h"

#include <QList>
#include <algorithm>
#include <cmath>

namespace picturebudget {

namespace {

// cgroup v1 writes "no limit" as a page-rounded 2^63 - 1; nothing real comes near 2^62.
constexpr qint64 kNoLimit = qint64(1) << 62;

// Text that is not a whole non-negative number gives none, so "max" in a limit file reads as no
// limit.
std::optional<qint64> number(const QByteArray &text)
{
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    if (!ok || value < 0)
        return std::nullopt;
    return value;
}

// The value of a "key value" line of a memory.stat file.
std::optional<qint64> statValue(const QByteArray &stat, const QByteArray &key)
{
    for (const QByteArray &line : stat.split('\n')) {
        // The whole key must match: "anon" does not pick up a line such as "anon_thp 0".
        const QList<QByteArray> words = line.simplified().split(' ');
        if (words.size() == 2 && words[0] == key)
            return number(words[1]);
    }
    return std::nullopt;
}

struct Group {
    QString root;       // where its hierarchy is mounted
    QByteArray path;    // the process's group in it, from "/"
    bool v2 = false;
};

std::optional<Group> memoryGroup(const QByteArray &procSelfCgroup)
{
    std::optional<Group> unified;
    for (const QByteArray &line : procSelfCgroup.split('\n')) {
        const qsizetype first = line.indexOf(':');
        // Only the first two colons split the line, so a group path may contain colons itself.
        const qsizetype second = first < 0 ? -1 : line.indexOf(':', first + 1);
        if (second < 0)
            continue;
        const QByteArray controllers = line.mid(first + 1, second - first - 1);
        const QByteArray path = line.mid(second + 1).trimmed();
        if (!path.startsWith('/'))
            continue;
        if (controllers.split(',').contains("memory"))
            return Group{QStringLiteral("/sys/fs/cgroup/memory"), path, false};  // v1 wins where both are
        // Kept rather than returned at once, because a later line may still name the v1 memory
        // controller.
        if (controllers.isEmpty() && line.startsWith("0:"))
            unified = Group{QStringLiteral("/sys/fs/cgroup"), path, true};
    }
    return unified;
}

}  // namespace

qint64 forPhysicalMemory(qint64 physicalBytes)
{
    if (physicalBytes <= 0)
        return kFloorBytes;
    // With 2 GiB the eighth, 256 MiB, stands; 16 GiB is cut to 512 MiB and 256 MiB is raised to 64
    // MiB.
    return std::clamp(physicalBytes / 8, kFloorBytes, kCeilingBytes);
}

std::optional<qint64> cgroupRoom(const QByteArray &procSelfCgroup, qint64 ownResidentBytes, const ReadFile &read)
{
    const std::optional<Group> group = memoryGroup(procSelfCgroup);
    if (!group)
        return std::nullopt;
    std::optional<qint64> room;
    QByteArray path = group->path;
    while (path.endsWith('/') && path.size() > 1)
        path.chop(1);
    for (;;) {
        const QString folder = group->root + (path == "/" ? QString() : QString::fromUtf8(path));
        const std::optional<QByteArray> limitText =
            read(folder + (group->v2 ? QStringLiteral("/memory.max") : QStringLiteral("/memory.limit_in_bytes")));
        const std::optional<qint64> limit = limitText ? number(*limitText) : std::nullopt;  // "max": none
        if (limit && *limit < kNoLimit) {
            qint64 held = ownResidentBytes;
            if (const std::optional<QByteArray> stat = read(folder + QStringLiteral("/memory.stat"))) {
                // In v1 total_rss includes the groups below this one, while the fallback rss
                // covers the group alone.
                std::optional<qint64> anon = group->v2 ? statValue(*stat, "anon") : statValue(*stat, "total_rss");
                if (!anon && !group->v2)
                    anon = statValue(*stat, "rss");
                held = std::max(held, anon.value_or(0));
            }
            const qint64 left = std::max<qint64>(0, *limit - held);
            room = room ? std::min(*room, left) : left;
        }
        if (path == "/" || path.isEmpty())
            break;
        const qsizetype slash = path.lastIndexOf('/');
        // From "/a/b" the walk goes to "/a", then "/", whose files are read before the loop ends.
        path = slash <= 0 ? QByteArray("/") : path.left(slash);
    }
    return room;
}

std::optional<qint64> statusBytes(const QByteArray &procSelfStatus, const QByteArray &name)
{
    for (const QByteArray &line : procSelfStatus.split('\n')) {
        if (!line.startsWith(name + ':'))
            continue;
        const QList<QByteArray> words = line.mid(name.size() + 1).simplified().split(' ');
        // A field with nothing after its colon yields an empty word here, hence none.
        const std::optional<qint64> value = number(words.value(0));
        if (!value)
            return std::nullopt;
        return words.value(1) == "kB" ? *value * 1024 : *value;
    }
    return std::nullopt;
}

qint64 forLimits(const Limits &limits)
{
    qint64 budget = forPhysicalMemory(limits.physicalBytes);
    for (const std::optional<qint64> &room : {limits.cgroupRoom, limits.addressSpaceRoom, limits.dataRoom}) {
        // The floor does not hold against a room: 100 MiB left gives a budget of 50 MiB.
        if (room)
            budget = std::min(budget, std::max<qint64>(0, *room / 2));
    }
    return budget;
}

std::optional<qint64> leastRoom(const Limits &limits)
{
    std::optional<qint64> least;
    for (const std::optional<qint64> &room : {limits.cgroupRoom, limits.addressSpaceRoom, limits.dataRoom}) {
        // The first room found is compared with itself, so it becomes the starting minimum.
        if (room)
            least = std::max<qint64>(0, std::min(*room, least.value_or(*room)));
    }
    return least;
}

bool fits(const QSize &size, qint64 budgetBytes)
{
    // The sides are checked first because an empty size counts as 0 bytes and would otherwise fit.
    return size.width() > 0 && size.height() > 0 && pixelBytes(size) <= budgetBytes;
}

qint64 pixelBytes(const QSize &size)
{
    // Widening before multiplying matters: 50000 x 50000 pixels already overflow a 32-bit int.
    return size.isEmpty() ? 0 : qint64(size.width()) * size.height() * kBytesPerPixel;
}

QSize shrunkTo(const QSize &size, qint64 maxPixels)
{
    const qint64 pixels = qint64(size.width()) * size.height();
    if (size.isEmpty() || pixels <= maxPixels)
        return size;
    // The square root spreads the reduction over both sides: 4000 x 3000 held to 3,000,000 pixels
    // gives 0.5, so 2000 x 1500.
    const double factor = std::sqrt(double(std::max<qint64>(maxPixels, 1)) / double(pixels));
    return QSize(std::max(1, int(size.width() * factor)), std::max(1, int(size.height() * factor)));
}

}  // namespace picturebudget
