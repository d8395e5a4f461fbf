/*
 * Confines the calling thread in two independent layers: a Landlock ruleset limits which files,
 * ports and processes it can reach, and a seccomp filter limits its system calls. The first is in
 * force once `restrictFileSystem` returns an empty string; the second only gains rules here, and
 * loading the filter is left to the caller.
 */
#include "platform/pictures/sandboxrules.h"

#include <fcntl.h>
#include <linux/landlock.h>
#include <seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// Landlock's rights by the version that brought them; the kernel's headers
// here may be older than the kernel the program runs on.
constexpr __u64 kFsRightsV1 = (1ULL << 13) - 1;  // execute .. make_sym
constexpr __u64 kFsRefer = 1ULL << 13;           // version 2
constexpr __u64 kFsTruncate = 1ULL << 14;        // version 3
constexpr __u64 kFsIoctlDev = 1ULL << 15;        // version 5
constexpr __u64 kNetBindTcp = 1ULL << 0;         // version 4
constexpr __u64 kNetConnectTcp = 1ULL << 1;
constexpr __u64 kScopeAbstractUnixSocket = 1ULL << 0;  // version 6
constexpr __u64 kScopeSignal = 1ULL << 1;
constexpr __u64 kFsRead = LANDLOCK_ACCESS_FS_READ_FILE | LANDLOCK_ACCESS_FS_READ_DIR;

// The ruleset's attributes as the newest kernels read them; older ones read
// a prefix, whose size is passed.
struct RulesetAttributes {
    __u64 handledAccessFs = 0;
    __u64 handledAccessNet = 0;
    __u64 scoped = 0;
};

}  // namespace

QString restrictFileSystem(const QList<QByteArray> &readable)
{
    // With no attributes and this flag the call makes no ruleset: it returns the kernel's Landlock
    // version, or -1 where there is none.
    const long abi = ::syscall(SYS_landlock_create_ruleset, nullptr, 0, LANDLOCK_CREATE_RULESET_VERSION);
    if (abi < 1)
        return QStringLiteral("no Landlock");
    RulesetAttributes attributes;
    // What is handled is denied unless a rule grants it. Each right is asked for only from its
    // version on, since a kernel refuses a ruleset with bits it doesn't know.
    attributes.handledAccessFs = kFsRightsV1 | (abi >= 2 ? kFsRefer : 0) | (abi >= 3 ? kFsTruncate : 0)
                                 | (abi >= 5 ? kFsIoctlDev : 0);
    // The size grows with the fields in use: 8 bytes up to version 3, 16 for 4 and 5, 24 from 6.
    size_t size = sizeof attributes.handledAccessFs;
    if (abi >= 4) {
        // No port rule is ever added, so handling these two denies every TCP bind and connect.
        attributes.handledAccessNet = kNetBindTcp | kNetConnectTcp;
        size += sizeof attributes.handledAccessNet;
    }
    if (abi >= 6) {
        attributes.scoped = kScopeAbstractUnixSocket | kScopeSignal;
        size += sizeof attributes.scoped;
    }
    const int ruleset = static_cast<int>(::syscall(SYS_landlock_create_ruleset, &attributes, size, 0));
    if (ruleset < 0)
        return QStringLiteral("no Landlock ruleset");
    for (const QByteArray &folder : readable) {
        const int fd = ::open(folder.constData(), O_PATH | O_CLOEXEC);
        // A folder that can't be opened gets no rule and so stays unreadable; the failure isn't
        // reported.
        if (fd < 0)
            continue;
        landlock_path_beneath_attr rule{};
        rule.allowed_access = kFsRead;
        rule.parent_fd = fd;
        ::syscall(SYS_landlock_add_rule, ruleset, LANDLOCK_RULE_PATH_BENEATH, &rule, 0);
        ::close(fd);
    }
    // Nothing is restricted until here. The kernel demands no_new_privs or CAP_SYS_ADMIN, which
    // the caller must have arranged.
    const long done = ::syscall(SYS_landlock_restrict_self, ruleset, 0);
    ::close(ruleset);
    return done == 0 ? QString() : QStringLiteral("Landlock refused");
}

bool allowCommonCalls(void *context)
{
    const auto filter = static_cast<scmp_filter_ctx>(context);
    const int allowed[] = {
        SCMP_SYS(read), SCMP_SYS(readv), SCMP_SYS(pread64), SCMP_SYS(lseek), SCMP_SYS(munmap), SCMP_SYS(mremap),
        SCMP_SYS(brk), SCMP_SYS(madvise), SCMP_SYS(futex), SCMP_SYS(set_robust_list), SCMP_SYS(rseq),
        SCMP_SYS(exit), SCMP_SYS(exit_group), SCMP_SYS(rt_sigprocmask), SCMP_SYS(rt_sigreturn),
        SCMP_SYS(sigaltstack), SCMP_SYS(clock_gettime), SCMP_SYS(clock_getres), SCMP_SYS(gettimeofday),
        SCMP_SYS(clock_nanosleep), SCMP_SYS(nanosleep), SCMP_SYS(getpid), SCMP_SYS(gettid), SCMP_SYS(sched_yield),
        SCMP_SYS(sched_getaffinity), SCMP_SYS(getrandom), SCMP_SYS(membarrier),
    };
    // After the first failure no further rule is tried, but those already added stay in the
    // filter. The tgkill rule holds the process id of this moment, so a child forked later
    // wouldn't match it.
    bool ok = true;
    for (const int call : allowed)
        ok = ok && seccomp_rule_add(filter, SCMP_ACT_ALLOW, call, 0) == 0;
    // Signals only to itself (abort() raises one).
    ok = ok && seccomp_rule_add(filter, SCMP_ACT_ALLOW, SCMP_SYS(tgkill), 1, SCMP_A0(SCMP_CMP_EQ, scmp_datum_t(::getpid()), 0)) == 0;
    // Threads name themselves.
    ok = ok && seccomp_rule_add(filter, SCMP_ACT_ALLOW, SCMP_SYS(prctl), 1, SCMP_A0(SCMP_CMP_EQ, PR_SET_NAME, 0)) == 0;
    return ok;
}
