#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

// Runs a test's child process with the memory of a small machine: in a
// memory control group of its own, made below the test's group (cgroup v1
// memory.limit_in_bytes or v2 memory.max), and where no group can be made
// (not root, or the groups are read-only), under a limit on its address
// space. Say which with kind(): a test tells its reader what it ran under.
class MemoryCage {
public:
    enum class Kind { CgroupV1, CgroupV2, AddressSpace };

    // `addressSpaceSlack`: what the process maps beyond its memory (libraries,
    // reserved thread stacks and arenas), added to the address space when no
    // group can be made.
    explicit MemoryCage(qint64 bytes, qint64 addressSpaceSlack = qint64(128) << 20)
        : bytes_(bytes), slack_(addressSpaceSlack)
    {
        QFile self(QStringLiteral("/proc/self/cgroup"));
        const QByteArray groups = self.open(QIODevice::ReadOnly) ? self.readAll() : QByteArray();
        static int made = 0;
        const QString name = QStringLiteral("/tarnivox-test-%1-%2").arg(::getpid()).arg(++made);
        for (const QByteArray &line : groups.split('\n')) {
            const QList<QByteArray> parts = line.split(':');
            if (parts.size() < 3)
                continue;
            const QString path = QString::fromUtf8(parts.mid(2).join(':')).trimmed();
            if (parts[1].split(',').contains("memory"))
                tryGroup(QStringLiteral("/sys/fs/cgroup/memory") + path, name, Kind::CgroupV1, "memory.limit_in_bytes");
            if (group_.isEmpty() && parts[0] == "0" && parts[1].isEmpty())
                tryGroup(QStringLiteral("/sys/fs/cgroup") + path, name, Kind::CgroupV2, "memory.max");
            if (!group_.isEmpty())
                break;
        }
        procs_ = QFile::encodeName(group_ + QStringLiteral("/cgroup.procs"));
    }
    ~MemoryCage()
    {
        if (!group_.isEmpty())
            QDir().rmdir(group_);
    }
    MemoryCage(const MemoryCage &) = delete;
    MemoryCage &operator=(const MemoryCage &) = delete;

    Kind kind() const { return kind_; }
    // What the process is granted: the group's memory, or its address space.
    qint64 grantedBytes() const { return kind_ == Kind::AddressSpace ? addressSpaceBytes() : bytes_; }
    QString describe() const
    {
        const QString mb = QString::number(bytes_ >> 20);
        switch (kind_) {
        case Kind::CgroupV1: return QStringLiteral("a cgroup v1 memory group of %1 MB").arg(mb);
        case Kind::CgroupV2: return QStringLiteral("a cgroup v2 memory group of %1 MB").arg(mb);
        case Kind::AddressSpace:
            return QStringLiteral("an address space of %1 MB (no memory group could be made)").arg(grantedBytes() >> 20);
        }
        return {};
    }

    // The process, once started, runs in the cage from its first instruction.
    void enter(QProcess &process) const
    {
        const QByteArray procs = procs_;
        const qint64 bytes = addressSpaceBytes();
        const Kind kind = kind_;
        process.setChildProcessModifier([procs, bytes, kind] {
            if (kind == Kind::AddressSpace) {
                const rlimit limit{rlim_t(bytes), rlim_t(bytes)};
                ::setrlimit(RLIMIT_AS, &limit);
                return;
            }
            // Only what is safe between fork and exec: the pid by hand.
            char digits[24];
            int n = 0;
            for (long pid = ::getpid(); pid > 0 && n < 23; pid /= 10)
                digits[n++] = char('0' + pid % 10);
            char text[24];
            for (int i = 0; i < n; ++i)
                text[i] = digits[n - 1 - i];
            const int fd = ::open(procs.constData(), O_WRONLY);
            if (fd >= 0) {
                [[maybe_unused]] const ssize_t written = ::write(fd, text, size_t(n));
                ::close(fd);
            }
        });
    }

    // How many times the kernel killed a process of the group for want of
    // memory; 0 under an address-space limit, where allocations fail instead.
    int oomKills() const
    {
        if (group_.isEmpty())
            return 0;
        QFile events(group_ + (kind_ == Kind::CgroupV1 ? QStringLiteral("/memory.oom_control") : QStringLiteral("/memory.events")));
        if (!events.open(QIODevice::ReadOnly))
            return 0;
        for (const QByteArray &line : events.readAll().split('\n'))
            if (line.startsWith("oom_kill "))
                return line.mid(8).trimmed().toInt();
        return 0;
    }

    // The most the group's processes held at once (v1 only; -1 otherwise).
    qint64 peakBytes() const
    {
        if (kind_ != Kind::CgroupV1)
            return -1;
        QFile peak(group_ + QStringLiteral("/memory.max_usage_in_bytes"));
        return peak.open(QIODevice::ReadOnly) ? peak.readAll().trimmed().toLongLong() : -1;
    }

private:
    void tryGroup(const QString &parent, const QString &name, Kind kind, const char *limitFile)
    {
        const QString group = parent + name;
        if (!QDir().mkdir(group))
            return;
        QFile limit(group + QLatin1Char('/') + QLatin1String(limitFile));
        if (!limit.open(QIODevice::WriteOnly) || limit.write(QByteArray::number(bytes_)) < 0 || !limit.flush()) {
            limit.close();
            QDir().rmdir(group);
            return;
        }
        group_ = group;
        kind_ = kind;
    }

    qint64 addressSpaceBytes() const { return bytes_ + slack_; }

    qint64 bytes_;
    qint64 slack_;
    QString group_;
    QByteArray procs_;
    Kind kind_ = Kind::AddressSpace;
};
