#include "fs/fileoperations.h"

#include "fs/beneath.h"
#include "fs/nativepath.h"
#include "fs/pendingfile_posix.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
#ifdef __linux__
#include <linux/fs.h>
#include <sys/ioctl.h>
#endif

namespace fileops {

namespace {

Result success() { return {true, false, Side::None, {}}; }
Result failure(Side side, const QString &why) { return {false, false, side, why}; }
Result cancelledResult() { return {false, true, Side::None, QStringLiteral("the copy was cancelled")}; }

QString systemReason(int error)
{
    QString text = QString::fromLocal8Bit(std::strerror(error));
    if (!text.isEmpty())
        text[0] = text[0].toLower();
    return text;
}

// Why a file could not be opened or read.
QString sourceReason(int error)
{
    switch (error) {
    case ENOENT: return QStringLiteral("the file no longer exists");
    case EACCES:
    case EPERM: return QStringLiteral("you may not read the file");
    case EISDIR: return QStringLiteral("it is a folder");
    case EIO: return QStringLiteral("the disk could not be read");
    }
    return systemReason(error);
}

// Why nothing could be written into, or removed from, a folder.
QString folderReason(int error)
{
    switch (error) {
    case ENOENT:
    case ENOTDIR: return QStringLiteral("the folder no longer exists");
    case EACCES:
    case EPERM: return QStringLiteral("you may not write in the folder");
    case EROFS: return QStringLiteral("the disk is read-only");
    case ENOSPC:
    case EDQUOT: return QStringLiteral("the disk is full");
    case EFBIG: return QStringLiteral("the file is larger than the destination allows");
    case EIO: return QStringLiteral("the disk could not be written");
    case EBUSY: return QStringLiteral("the file is in use");
    }
    return systemReason(error);
}

// Why a file already at the destination may not be replaced.
QString existingReason(int error)
{
    switch (error) {
    case EACCES:
    case EPERM: return QStringLiteral("a file of that name is there, and you may not change it");
    case ETXTBSY: return QStringLiteral("a file of that name is there and in use");
    }
    return folderReason(error);
}

bool sameFile(const struct stat &a, const struct stat &b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

QByteArray folderOf(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : path.left(slash);
}

bool mayWrite(const QByteArray &path) { return ::faccessat(AT_FDCWD, path.constData(), W_OK, AT_EACCESS) == 0; }

// A size limit would end the process in the middle of a write; ignored, the
// write fails with EFBIG and the copy says so.
void ignoreSizeLimitSignal()
{
    static std::once_flag once;
    std::call_once(once, [] {
        struct sigaction current {};
        if (::sigaction(SIGXFSZ, nullptr, &current) == 0 && current.sa_handler == SIG_DFL)
            ::signal(SIGXFSZ, SIG_IGN);
    });
}

int writeAll(int fd, const char *data, ssize_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, static_cast<size_t>(size));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n < 0 ? errno : EIO;
        data += n;
        size -= n;
    }
    return 0;
}

struct Copied {
    int error = 0;
    Side side = Side::None;
    bool cancelled = false;
};

// Copies everything the source holds until its end (a file that grows
// meanwhile is copied as far as it had grown): a reflink where the file
// system shares blocks, else in the kernel, else through a buffer.
Copied copyData(int in, int out, qint64 size, const Progress &progress)
{
    qint64 copied = 0;
    const auto goOn = [&] { return !progress || progress(copied, std::max(size, copied)); };
    if (!goOn())
        return {0, Side::None, true};
#ifdef FICLONE
    if (size > 0 && ::ioctl(out, FICLONE, in) == 0) {
        struct stat st {};
        copied = ::fstat(out, &st) == 0 ? st.st_size : size;
        return {0, Side::None, !goOn()};
    }
#endif
    constexpr size_t kChunk = 16 << 20;  // small enough to cancel within a moment
    bool inKernel = true;
    std::vector<char> buffer;
    for (;;) {
        ssize_t n = -1;
#ifdef __linux__
        if (inKernel) {
            n = ::copy_file_range(in, nullptr, out, nullptr, kChunk, 0);
            if (n < 0 && errno == EINTR)
                continue;
            // Any failure is retried through a buffer, which also tells
            // which side it lies on; some file systems copy nothing here.
            if (n < 0 || (n == 0 && copied == 0 && size > 0)) {
                inKernel = false;
                continue;
            }
        } else
#endif
        {
            inKernel = false;
            if (buffer.empty())
                buffer.resize(1 << 20);
            n = ::read(in, buffer.data(), buffer.size());
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                return {errno, Side::Source};
            if (const int error = writeAll(out, buffer.data(), n))
                return {error, Side::Destination};
        }
        if (n == 0)
            return {0, Side::None, !goOn()};
        copied += n;
        if (!goOn())
            return {0, Side::None, true};
    }
}

// Why nothing could be written at a place beneath a folder.
QString placeReason(int error)
{
    switch (error) {
    case ELOOP: return QStringLiteral("a folder on the way there is a link");
    case EXDEV: return QStringLiteral("it lies outside the folder");
    case EINVAL: return QStringLiteral("it names no file");
    }
    return folderReason(error);
}

// The file's folder, open, and its name there: everything written is
// reached from that handle, through no link.
struct Destination {
    Destination() = default;
    Destination(const Destination &) = delete;
    Destination &operator=(const Destination &) = delete;
    ~Destination()
    {
        if (folder >= 0)
            ::close(folder);
    }
    int folder = -1;
    QByteArray name;
    bool exists = false;
    struct stat st {};
};

// Opens the destination's folder and looks at what has its name there.
// Refuses the source itself, a folder, and a file the user may not write; a
// link of that name is replaced, never written through.
Result inspect(const struct stat *src, const beneath::Place &place, Destination *d)
{
    const int folder = beneath::openParent(place, &d->name);
    if (folder < 0)
        return failure(Side::Destination, placeReason(-folder));
    d->folder = folder;
    d->exists = ::fstatat(d->folder, d->name.constData(), &d->st, AT_SYMLINK_NOFOLLOW) == 0;
    if (!d->exists)
        return errno == ENOENT ? success() : failure(Side::Destination, folderReason(errno));
    if (src && sameFile(*src, d->st))
        return failure(Side::Destination, QStringLiteral("the source and the destination are the same file"));
    if (S_ISDIR(d->st.st_mode))
        return failure(Side::Destination, QStringLiteral("a folder of that name is there"));
    if (!S_ISREG(d->st.st_mode) && !S_ISLNK(d->st.st_mode))
        return failure(Side::Destination, QStringLiteral("something that is not a file has that name there"));
    if (S_ISREG(d->st.st_mode) && ::faccessat(d->folder, d->name.constData(), W_OK, AT_EACCESS) != 0)
        return failure(Side::Destination, existingReason(errno));
    return success();
}

// Whether the open file's bytes may differ from what `before` saw of it.
bool changedSince(int fd, const struct stat &before)
{
    struct stat now {};
    return ::fstat(fd, &now) != 0 || now.st_size != before.st_size || now.st_mtim.tv_sec != before.st_mtim.tv_sec
           || now.st_mtim.tv_nsec != before.st_mtim.tv_nsec;
}

// Removes the moved source, unless its name has meanwhile been given to
// another file (an editor saving renames a new file over the old one): that
// file is not the one copied, and stays.
Result removeMovedSource(const QByteArray &from, const struct stat &moved)
{
    struct stat now {};
    if (::lstat(from.constData(), &now) != 0 || !sameFile(now, moved))
        return failure(Side::Source,
                       QStringLiteral("it was copied, but the original was not removed: another file has taken its name"));
    if (::unlink(from.constData()) != 0)
        return failure(Side::Source,
                       QStringLiteral("it was copied, but the original could not be removed: %1").arg(folderReason(errno)));
    return success();
}

// A link moved to another file system is made again there, pointing where it
// pointed, as mv moves one; what it points at stays where it is.
Result moveLinkAcross(const QByteArray &from, const struct stat &link, const Destination &d)
{
    QByteArray target(4096, '\0');
    const ssize_t length = ::readlink(from.constData(), target.data(), static_cast<std::size_t>(target.size()));
    if (length < 0)
        return failure(Side::Source, sourceReason(errno));
    if (length >= target.size())
        return failure(Side::Source, QStringLiteral("the link's target is too long"));
    target.truncate(length);
    // Replaced without being kept, as a copy replaces a file it is not asked to keep.
    if (d.exists && ::unlinkat(d.folder, d.name.constData(), 0) != 0 && errno != ENOENT)
        return failure(Side::Destination, folderReason(errno));
    if (::symlinkat(target.constData(), d.folder, d.name.constData()) != 0)
        return failure(Side::Destination, errno == EEXIST ? QStringLiteral("something of that name has come there")
                                                         : folderReason(errno));
    return removeMovedSource(from, link);
}

// Keeps what a replaced file had: its owner and permissions (a link has
// none worth keeping).
void keepOwnerAndMode(int fd, const struct stat &keep)
{
    if (keep.st_uid != ::geteuid() || keep.st_gid != ::getegid())
        (void)::fchown(fd, keep.st_uid, keep.st_gid);  // only an owner's privilege allows it
    (void)::fchmod(fd, keep.st_mode & 07777);
}

// The open source's bytes into a new file at the destination. A copy that
// replaces a file keeps that file's owner and permissions; a moved file
// keeps the source's, and its times.
Result writeCopy(int in, const struct stat &src, const Destination &d, bool moving, const Progress &progress,
                 const KeepReplaced &keep, const QString &targetPath)
{
    PendingFile out;
    if (const int error = out.create(d.folder, src.st_mode & 0777))
        return failure(Side::Destination, folderReason(error));
    const Copied copied = copyData(in, out.fd(), src.st_size, progress);
    if (copied.cancelled)
        return cancelledResult();
    if (copied.error)
        return failure(copied.side, copied.side == Side::Source ? sourceReason(copied.error) : folderReason(copied.error));
    // A move removes the source next: a source written meanwhile (an editor
    // saving it) would lose what the copy missed, so it stays where it was.
    if (moving && changedSince(in, src))
        return failure(Side::Source, QStringLiteral("it changed while it was being moved, so it was left where it was"));
    if (moving)
        keepOwnerAndMode(out.fd(), src);
    else if (d.exists && S_ISREG(d.st.st_mode))
        keepOwnerAndMode(out.fd(), d.st);
    if (moving) {
        const struct timespec times[2] = {src.st_atim, src.st_mtim};
        (void)::futimens(out.fd(), times);
    }
    // A move removes the only other copy next, so its bytes must be on the
    // disk first; a copy leaves the source, and is no slower than cp.
    if (moving && ::fsync(out.fd()) != 0)
        return failure(Side::Destination, folderReason(errno));
    if (d.exists && keep) {
        if (Result kept = keep(targetPath); !kept.ok)
            return kept;  // the new bytes go with `out`
    }
    if (const int error = out.commit(d.name, d.exists, moving))
        return failure(Side::Destination, folderReason(error));
    return success();
}

// Opens a regular file for reading; a pipe is refused, never waited on.
int openSource(const QByteArray &from, struct stat *st, Result *result)
{
    const int in = ::open(from.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (in < 0) {
        *result = failure(Side::Source, sourceReason(errno));
        return -1;
    }
    if (::fstat(in, st) != 0 || !S_ISREG(st->st_mode)) {
        const bool folder = S_ISDIR(st->st_mode);
        *result = failure(Side::Source, folder ? QStringLiteral("it is a folder") : QStringLiteral("it is not a regular file"));
        ::close(in);
        return -1;
    }
    return in;
}

// A rename that failed: on which side, and why.
Result renameFailure(int error, const QByteArray &from)
{
    struct stat st {};
    switch (error) {
    case ENOENT:
        if (::lstat(from.constData(), &st) != 0)
            return failure(Side::Source, sourceReason(ENOENT));
        break;
    case EACCES:
    case EPERM:
    case EROFS:
    case EBUSY:
        if (!mayWrite(folderOf(from)))
            return failure(Side::Source, folderReason(error));
        break;
    case EISDIR:
    case ENOTEMPTY:
    case EEXIST: return failure(Side::Destination, QStringLiteral("a folder of that name is there"));
    }
    return failure(Side::Destination, folderReason(error));
}

// The place's path as text, for the caller's keeping of a replaced file.
QString pathOfPlace(const beneath::Place &place) { return place.folder + QLatin1Char('/') + place.relative; }

// Something there that is not a folder: all a removal asks of the file itself.
Result removableThing(const QByteArray &native)
{
    struct stat st {};
    if (::lstat(native.constData(), &st) != 0)
        return failure(Side::Source, sourceReason(errno));
    if (S_ISDIR(st.st_mode))
        return failure(Side::Source, QStringLiteral("it is a folder"));
    return success();
}

}  // namespace

Result removeFile(const QString &path)
{
    const QByteArray native = nativepath::toNative(path);
    if (Result removable = removableThing(native); !removable.ok)
        return removable;
    if (::unlink(native.constData()) != 0)
        return failure(Side::Source, errno == ENOENT ? sourceReason(errno) : folderReason(errno));
    return success();
}

Result mayRemoveFile(const QString &path)
{
    const QByteArray native = nativepath::toNative(path);
    if (Result removable = removableThing(native); !removable.ok)
        return removable;
    if (::faccessat(AT_FDCWD, folderOf(native).constData(), W_OK | X_OK, AT_EACCESS) != 0)
        return failure(Side::Source, folderReason(errno));
    return success();
}

Result copyFile(const QString &source, const beneath::Place &target, const Progress &progress, const KeepReplaced &keep)
{
    ignoreSizeLimitSignal();
    const QByteArray from = nativepath::toNative(source);
    struct stat src {};
    Result result;
    const int in = openSource(from, &src, &result);
    if (in < 0)
        return result;
    Destination d;
    result = inspect(&src, target, &d);
    if (result.ok)
        result = writeCopy(in, src, d, false, progress, keep, pathOfPlace(target));
    ::close(in);
    return result;
}

Result moveFile(const QString &source, const beneath::Place &target, const Progress &progress, const KeepReplaced &keep)
{
    ignoreSizeLimitSignal();
    const QByteArray from = nativepath::toNative(source);
    struct stat src {};
    if (::lstat(from.constData(), &src) != 0)
        return failure(Side::Source, sourceReason(errno));
    if (S_ISDIR(src.st_mode))
        return failure(Side::Source, QStringLiteral("it is a folder"));
    Destination d;
    if (Result checked = inspect(&src, target, &d); !checked.ok)
        return checked;
    // The source must be removable before anything is written, or a move
    // across file systems would end with two files.
    if (!mayWrite(folderOf(from)))
        return failure(Side::Source, folderReason(errno));
    // Kept before the rename, which would replace it at once (a move that
    // turns out to cross file systems then copies to a name now free).
    if (d.exists && keep) {
        if (Result kept = keep(pathOfPlace(target)); !kept.ok)
            return kept;
        d.exists = false;
    }
    // On one file system a rename is the whole move, done at once.
    if (::renameat(AT_FDCWD, from.constData(), d.folder, d.name.constData()) == 0)
        return success();
    if (errno != EXDEV)
        return renameFailure(errno, from);
    if (S_ISLNK(src.st_mode))
        return moveLinkAcross(from, src, d);
    Result result;
    const int in = openSource(from, &src, &result);
    if (in < 0)
        return result;
    result = writeCopy(in, src, d, true, progress, keep, pathOfPlace(target));
    ::close(in);
    if (!result.ok)
        return result;
    return removeMovedSource(from, src);
}

Result writeFile(const beneath::Place &target, const QByteArray &bytes, bool ownerOnly)
{
    ignoreSizeLimitSignal();
    Destination d;
    if (Result checked = inspect(nullptr, target, &d); !checked.ok)
        return checked;
    PendingFile out;
    if (const int error = out.create(d.folder, ownerOnly ? 0600 : 0666))
        return failure(Side::Destination, folderReason(error));
    if (const int error = writeAll(out.fd(), bytes.constData(), bytes.size()))
        return failure(Side::Destination, folderReason(error));
    if (ownerOnly) {
        // Whatever the file it replaces allowed, and whatever the umask.
        if (::fchmod(out.fd(), 0600) != 0)
            return failure(Side::Destination, folderReason(errno));
    } else if (d.exists && S_ISREG(d.st.st_mode)) {
        keepOwnerAndMode(out.fd(), d.st);
    }
    if (::fsync(out.fd()) != 0)
        return failure(Side::Destination, folderReason(errno));
    if (const int error = out.commit(d.name, d.exists, true))
        return failure(Side::Destination, folderReason(error));
    return success();
}

Result copyFile(const QString &source, const QString &target, const Progress &progress, const KeepReplaced &keep)
{
    return copyFile(source, beneath::placeOfPath(target), progress, keep);
}

Result moveFile(const QString &source, const QString &target, const Progress &progress, const KeepReplaced &keep)
{
    return moveFile(source, beneath::placeOfPath(target), progress, keep);
}

}  // namespace fileops
