#include "platform/pictures/helpersandbox.h"

#include "platform/pictures/sandboxrules.h"

#include <QByteArray>
#include <QStringList>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sched.h>
#include <seccomp.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// Where drawing may read: the fonts, their configuration and caches.
QList<QByteArray> fontFolders()
{
    QList<QByteArray> folders{"/usr/share/fonts", "/usr/local/share/fonts", "/etc/fonts", "/var/cache/fontconfig",
                              "/usr/share/ghostscript", "/usr/share/X11/fonts"};
    const QByteArray home = qgetenv("HOME");
    const QByteArray data = qEnvironmentVariableIsEmpty("XDG_DATA_HOME") ? home + "/.local/share" : qgetenv("XDG_DATA_HOME");
    const QByteArray cache = qEnvironmentVariableIsEmpty("XDG_CACHE_HOME") ? home + "/.cache" : qgetenv("XDG_CACHE_HOME");
    folders << home + "/.fonts" << data + "/fonts" << cache + "/fontconfig";
    return folders;
}

QString filterSystemCalls()
{
    scmp_filter_ctx filter = seccomp_init(SCMP_ACT_KILL_PROCESS);
    if (!filter)
        return QStringLiteral("no seccomp");
    // Drawing: memory, reading what is open, the pipes to the program,
    // time, limits, threads' locks, signals to itself, and reading fonts.
    const int allowed[] = {
        SCMP_SYS(write), SCMP_SYS(writev), SCMP_SYS(close), SCMP_SYS(fstat), SCMP_SYS(newfstatat), SCMP_SYS(statx),
        SCMP_SYS(stat), SCMP_SYS(lstat), SCMP_SYS(getdents64), SCMP_SYS(readlink), SCMP_SYS(readlinkat),
        SCMP_SYS(access), SCMP_SYS(faccessat), SCMP_SYS(faccessat2), SCMP_SYS(fcntl), SCMP_SYS(dup), SCMP_SYS(mmap),
        SCMP_SYS(mprotect), SCMP_SYS(rt_sigaction), SCMP_SYS(getrusage), SCMP_SYS(getrlimit), SCMP_SYS(setrlimit),
        SCMP_SYS(prlimit64), SCMP_SYS(getuid), SCMP_SYS(geteuid), SCMP_SYS(getgid), SCMP_SYS(getegid), SCMP_SYS(uname),
        SCMP_SYS(poll), SCMP_SYS(ppoll), SCMP_SYS(getcwd), SCMP_SYS(sysinfo), SCMP_SYS(eventfd2), SCMP_SYS(pipe2),
    };
    bool ok = allowCommonCalls(filter);
    for (const int call : allowed)
        ok = ok && seccomp_rule_add(filter, SCMP_ACT_ALLOW, call, 0) == 0;
    // Files are opened for reading only: never created, written or truncated.
    constexpr scmp_datum_t kWriting = O_WRONLY | O_RDWR | O_CREAT | O_TRUNC | O_APPEND | O_TMPFILE;
    ok = ok && seccomp_rule_add(filter, SCMP_ACT_ALLOW, SCMP_SYS(openat), 1, SCMP_A2(SCMP_CMP_MASKED_EQ, kWriting, 0)) == 0;
    ok = ok && seccomp_rule_add(filter, SCMP_ACT_ALLOW, SCMP_SYS(open), 1, SCMP_A1(SCMP_CMP_MASKED_EQ, kWriting, 0)) == 0;
    // Threads (Qt scales large pictures on several), never a new process:
    // clone3's flags cannot be read by a filter, so it answers "missing"
    // and the C library falls back to clone, whose flags can.
    ok = ok && seccomp_rule_add(filter, SCMP_ACT_ERRNO(ENOSYS), SCMP_SYS(clone3), 0) == 0;
    ok = ok && seccomp_rule_add(filter, SCMP_ACT_ALLOW, SCMP_SYS(clone), 1,
                                SCMP_A0(SCMP_CMP_MASKED_EQ, scmp_datum_t(CLONE_THREAD), scmp_datum_t(CLONE_THREAD))) == 0;
    // Questions about a terminal or a log socket on the standard streams
    // are answered "there is none", not punished.
    ok = ok && seccomp_rule_add(filter, SCMP_ACT_ERRNO(ENOTTY), SCMP_SYS(ioctl), 0) == 0;
    ok = ok && seccomp_rule_add(filter, SCMP_ACT_ERRNO(ENOTSOCK), SCMP_SYS(getpeername), 0) == 0;
    ok = ok && seccomp_rule_add(filter, SCMP_ACT_ERRNO(ENOTSOCK), SCMP_SYS(getsockname), 0) == 0;
    ok = ok && seccomp_load(filter) == 0;
    seccomp_release(filter);
    return ok ? QString() : QStringLiteral("seccomp refused");
}

}  // namespace

namespace {

bool writeWhole(const char *path, const QByteArray &text)
{
    const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::write(fd, text.constData(), size_t(text.size())) == text.size();
    ::close(fd);
    return ok;
}

}  // namespace

bool leaveNetwork()
{
    // A user namespace of its own lets an ordinary user make the network
    // namespace; it also takes from root its power over others' files.
    const uid_t uid = ::getuid();
    const gid_t gid = ::getgid();
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNET) != 0)
        return ::unshare(CLONE_NEWNET) == 0;
    // The same user inside as outside, so that what checks its own folders'
    // owners (Qt's runtime folder) finds them its own; root stays unmapped,
    // a nobody without its power over others' files.
    if (uid == 0)
        return true;
    writeWhole("/proc/self/setgroups", "deny");
    writeWhole("/proc/self/uid_map", QByteArray::number(uid) + ' ' + QByteArray::number(uid) + " 1");
    writeWhole("/proc/self/gid_map", QByteArray::number(gid) + ' ' + QByteArray::number(gid) + " 1");
    return true;
}

QString confineHelper()
{
    QStringList missing;
    const rlimit none{0, 0};
    ::setrlimit(RLIMIT_CORE, &none);
    // A write to a file fails with EFBIG instead of ending the helper.
    ::signal(SIGXFSZ, SIG_IGN);
    ::setrlimit(RLIMIT_FSIZE, &none);
    if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0)
        missing << QStringLiteral("no PR_SET_NO_NEW_PRIVS");
    if (const QString why = restrictFileSystem(fontFolders()); !why.isEmpty())
        missing << why;
    if (const QString why = filterSystemCalls(); !why.isEmpty())
        missing << why;
    return missing.join(QStringLiteral(", "));
}
