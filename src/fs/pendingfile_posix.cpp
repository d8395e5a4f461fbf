#include "fs/pendingfile_posix.h"

#include "fs/fileoperations.h"

#include <QRandomGenerator>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray partialPrefix() { return QByteArray(fileops::kPartialPrefix) + QByteArray::number(::getpid()) + '-'; }

QByteArray randomSuffix() { return QByteArray::number(QRandomGenerator::global()->generate(), 16); }


#ifdef O_TMPFILE
// An unnamed file is linked in through /proc, the one way that needs no
// privilege; without /proc it is of no use.
bool canLinkUnnamed()
{
    static const bool proc = ::access("/proc/self/fd", X_OK) == 0;
    return proc;
}

QByteArray procPath(int fd) { return "/proc/self/fd/" + QByteArray::number(fd); }
#endif

}  // namespace

PendingFile::~PendingFile()
{
    if (fd_ >= 0)
        ::close(fd_);
    if (!committed_ && !name_.isEmpty())
        ::unlinkat(folder_, name_.constData(), 0);
}

int PendingFile::create(int folder, mode_t mode)
{
    folder_ = folder;
    // A copy killed between its link and its rename leaves a whole file
    // under a temporary name, even with unnamed files.
    sweep(folder);
#ifdef O_TMPFILE
    if (canLinkUnnamed()) {
        fd_ = ::openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
        if (fd_ >= 0)
            return 0;
        // Only these say that the kernel or the file system has no unnamed
        // files; anything else is the folder's own fault.
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
            return errno;
    }
#endif
    return createNamed(mode);
}

int PendingFile::createNamed(mode_t mode)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray name = partialPrefix() + randomSuffix();
        fd_ = ::openat(folder_, name.constData(), O_CREAT | O_EXCL | O_NOFOLLOW | O_WRONLY | O_CLOEXEC, mode);
        if (fd_ >= 0) {
            name_ = name;
            return 0;
        }
        if (errno != EEXIST)
            return errno;
    }
    return EEXIST;
}

int PendingFile::linkUnder(const QByteArray &name) const
{
#ifdef O_TMPFILE
    if (::linkat(AT_FDCWD, procPath(fd_).constData(), folder_, name.constData(), AT_SYMLINK_FOLLOW) == 0)
        return 0;
    return errno;
#else
    (void)name;
    return ENOSYS;
#endif
}

int PendingFile::commit(const QByteArray &target, bool replace, bool durable)
{
    if (name_.isEmpty()) {
        // Where no file was, a link makes the whole file appear at once and
        // never replaces one that appeared meanwhile.
        if (!replace) {
            const int error = linkUnder(target);
            if (error != EEXIST) {
                committed_ = error == 0;
                if (committed_ && durable)
                    ::fsync(folder_);
                return error;
            }
        }
        // Replacing: a named link first, then a rename over the old file.
        for (int attempt = 0;; ++attempt) {
            const QByteArray name = partialPrefix() + randomSuffix();
            const int error = linkUnder(name);
            if (error == 0) {
                name_ = name;
                break;
            }
            if (error != EEXIST || attempt == 100)
                return error;
        }
    }
    if (::renameat(folder_, name_.constData(), folder_, target.constData()) != 0)
        return errno;
    committed_ = true;
    if (durable)
        ::fsync(folder_);
    return 0;
}

void PendingFile::sweep(int folder)
{
    // A listing of its own: readdir moves the handle's position.
    const int listed = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR *dir = listed >= 0 ? ::fdopendir(listed) : nullptr;
    if (!dir) {
        if (listed >= 0)
            ::close(listed);
        return;
    }
    const QByteArray prefix(fileops::kPartialPrefix);
    while (const dirent *entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (!name.startsWith(prefix))
            continue;
        const qsizetype dash = name.indexOf('-', prefix.size());
        bool ok = false;
        const pid_t pid = static_cast<pid_t>(name.mid(prefix.size(), dash - prefix.size()).toLongLong(&ok));
        // Only names of the program's own making; a writer still running
        // keeps its file, whatever it is doing.
        if (!ok || pid <= 0 || dash < 0 || pid == ::getpid() || ::kill(pid, 0) == 0 || errno != ESRCH)
            continue;
        struct stat st {};
        if (::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
            ::unlinkat(::dirfd(dir), entry->d_name, 0);
    }
    ::closedir(dir);
}
