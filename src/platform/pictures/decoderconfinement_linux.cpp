#include "platform/pictures/decoderconfinement.h"

#include "platform/pictures/sandboxrules.h"

#include <QStringList>
#include <cerrno>
#include <fcntl.h>
#include <seccomp.h>
#include <sys/mman.h>
#include <sys/prctl.h>

namespace {

QString filterDecoderCalls()
{
    // Anything not allowed below fails with EPERM: the decoder sees an
    // ordinary error and gives up on the picture, the program goes on.
    scmp_filter_ctx filter = seccomp_init(SCMP_ACT_ERRNO(EPERM));
    if (!filter)
        return QStringLiteral("no seccomp");
    bool ok = allowCommonCalls(filter);
    // Memory is taken readable and writable, never executable.
    ok = ok && seccomp_rule_add(filter, SCMP_ACT_ALLOW, SCMP_SYS(mmap), 1, SCMP_A2(SCMP_CMP_MASKED_EQ, PROT_EXEC, 0)) == 0;
    ok = ok && seccomp_rule_add(filter, SCMP_ACT_ALLOW, SCMP_SYS(mprotect), 1, SCMP_A2(SCMP_CMP_MASKED_EQ, PROT_EXEC, 0)) == 0;
    // Warnings go to the standard streams; nothing else is written.
    for (const scmp_datum_t stream : {1, 2}) {
        ok = ok && seccomp_rule_add(filter, SCMP_ACT_ALLOW, SCMP_SYS(write), 1, SCMP_A0(SCMP_CMP_EQ, stream, 0)) == 0;
        ok = ok && seccomp_rule_add(filter, SCMP_ACT_ALLOW, SCMP_SYS(writev), 1, SCMP_A0(SCMP_CMP_EQ, stream, 0)) == 0;
    }
    // A file already open (a bitmap read as it streams) may be measured;
    // no path is looked up.
    ok = ok && seccomp_rule_add(filter, SCMP_ACT_ALLOW, SCMP_SYS(fstat), 0) == 0;
    ok = ok && seccomp_rule_add(filter, SCMP_ACT_ALLOW, SCMP_SYS(newfstatat), 1,
                                SCMP_A3(SCMP_CMP_MASKED_EQ, AT_EMPTY_PATH, AT_EMPTY_PATH)) == 0;
    ok = ok && seccomp_rule_add(filter, SCMP_ACT_ALLOW, SCMP_SYS(statx), 1,
                                SCMP_A2(SCMP_CMP_MASKED_EQ, AT_EMPTY_PATH, AT_EMPTY_PATH)) == 0;
    // The memory budget's questions: limits read, never set.
    ok = ok && seccomp_rule_add(filter, SCMP_ACT_ALLOW, SCMP_SYS(getrlimit), 0) == 0;
    ok = ok && seccomp_rule_add(filter, SCMP_ACT_ALLOW, SCMP_SYS(prlimit64), 1, SCMP_A2(SCMP_CMP_EQ, 0, 0)) == 0;
    ok = ok && seccomp_rule_add(filter, SCMP_ACT_ALLOW, SCMP_SYS(sysinfo), 0) == 0;
    // Whether a standard stream is a terminal: "it is not".
    ok = ok && seccomp_rule_add(filter, SCMP_ACT_ERRNO(ENOTTY), SCMP_SYS(ioctl), 0) == 0;
    // The filter is the calling thread's alone (no SECCOMP_FILTER_FLAG_TSYNC).
    ok = ok && seccomp_attr_set(filter, SCMP_FLTATR_CTL_TSYNC, 0) == 0;
    // Kernels that turn off speculative store bypass for every filtered
    // thread would slow decoding for nothing: the thread shares the
    // program's memory, which that mitigation would keep from it.
    seccomp_attr_set(filter, SCMP_FLTATR_CTL_SSB, 1);
    ok = ok && seccomp_load(filter) == 0;
    seccomp_release(filter);
    return ok ? QString() : QStringLiteral("no seccomp filter");
}

}  // namespace

QString confineDecoderThread()
{
    QStringList missing;
    // For this thread only, as Landlock and the filter below.
    if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0)
        missing << QStringLiteral("no PR_SET_NO_NEW_PRIVS");
    if (const QString why = restrictFileSystem({}); !why.isEmpty())
        missing << why;
    if (const QString why = filterDecoderCalls(); !why.isEmpty())
        missing << why;
    return missing.join(QStringLiteral(", "));
}
