/*
 * Removes, copies and moves single files with POSIX calls on the native bytes of their paths,
 * turning errno into a Result. A copy fills a temporary file in copyInto() and renames it over the
 * target. A move tries a plain rename and falls back on copyFile() and unlink across file systems.
 * The types of the files are checked before anything is changed.
 */
#include "core/fileoperations.h"

#include "core/nativepath.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fileops {

namespace {

Result failure(int error)
{
    return {false, QString::fromLocal8Bit(std::strerror(error))};
}

Result failure(const QString &why) { return {false, why}; }

// Device and inode together identify a file, so hard links and different spellings of one path
// count as the same.
bool sameFile(const struct stat &a, const struct stat &b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

Result sameFileFailure() { return failure(QStringLiteral("The source and the destination are the same file.")); }

// The folder part of a native path, for the temporary file beside the target.
QByteArray folderOf(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    // "b" gives ".", "/b" gives "/" and "/a/b" gives "/a".
    return slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : path.left(slash);
}

bool writeAll(int fd, const char *data, ssize_t size)
{
    while (size > 0) {
        // write() may take fewer bytes than asked, so the loop goes on from where it stopped.
        const ssize_t n = ::write(fd, data, static_cast<size_t>(size));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= n;
    }
    return true;
}

// Copies the open source into a new temporary file in the target's folder,
// then renames it over the target.
Result copyInto(int in, const struct stat &from, const QByteArray &target)
{
    // In the target's own folder, so that the final rename stays within one file system. mkstemp()
    // replaces the X's in place, and temp then holds the real name for the rename and the unlink.
    QByteArray temp = folderOf(target) + "/.tarnivox-copy-XXXXXX";
    const int out = ::mkstemp(temp.data());
    if (out < 0)
        return failure(errno);
    std::vector<char> buffer(1 << 20);
    int error = 0;
    for (;;) {
        const ssize_t n = ::read(in, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 || (n > 0 && !writeAll(out, buffer.data(), n))) {
            // The error must not be zero, or the partial file would be renamed into place below.
            error = errno ? errno : EIO;
            break;
        }
        if (n == 0)
            break;
    }
    // mkstemp() creates the file for its owner only, so the source's permission bits are set here.
    // The data is synced before the rename, so that a crash does not leave the target's name on
    // unwritten contents.
    if (!error && (::fchmod(out, from.st_mode & 07777) != 0 || ::fsync(out) != 0))
        error = errno;
    // Closed after an error too, to free the descriptor; close() can itself report a late write
    // error, but the first error is kept.
    if (::close(out) != 0 && !error)
        error = errno;
    if (!error && ::rename(temp.constData(), target.constData()) != 0)
        error = errno;
    if (error) {
        ::unlink(temp.constData());
        return failure(error);
    }
    return {true, {}};
}

}  // namespace

Result removeFile(const QString &path)
{
    const QByteArray native = nativepath::toNative(path);
    struct stat st {};
    // lstat() looks at a link itself, so a link to a folder is not refused, and unlink() removes
    // the link and not what it points to.
    if (::lstat(native.constData(), &st) != 0)
        return failure(errno);
    if (S_ISDIR(st.st_mode))
        return failure(EISDIR);
    return ::unlink(native.constData()) == 0 ? Result{true, {}} : failure(errno);
}

Result copyFile(const QString &source, const QString &target)
{
    const QByteArray from = nativepath::toNative(source);
    const QByteArray to = nativepath::toNative(target);
    // Non-blocking, so that a pipe under a file's name is refused rather
    // than waited on; it does not change reading a regular file.
    const int in = ::open(from.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (in < 0)
        return failure(errno);
    struct stat src {};
    struct stat dst {};
    Result result;
    // Asked of the open descriptor, so the checks apply to the very file that will be read.
    if (::fstat(in, &src) != 0)
        result = failure(errno);
    else if (!S_ISREG(src.st_mode))
        result = failure(S_ISDIR(src.st_mode) ? EISDIR : EINVAL);
    else if (const bool exists = ::stat(to.constData(), &dst) == 0; exists && sameFile(src, dst))
        result = sameFileFailure();
    else if (exists && S_ISDIR(dst.st_mode))
        result = failure(EISDIR);
    else
        result = copyInto(in, src, to);
    ::close(in);
    return result;
}

Result moveFile(const QString &source, const QString &target)
{
    const QByteArray from = nativepath::toNative(source);
    const QByteArray to = nativepath::toNative(target);
    struct stat src {};
    struct stat dst {};
    if (::lstat(from.constData(), &src) != 0)
        return failure(errno);
    if (S_ISDIR(src.st_mode))
        return failure(EISDIR);
    // Checked before the rename, because rename() on two hard links to one file reports success
    // and leaves both names. A target that does not exist skips the checks.
    if (::stat(to.constData(), &dst) == 0) {
        if (sameFile(src, dst))
            return sameFileFailure();
        if (S_ISDIR(dst.st_mode))
            return failure(EISDIR);
    }
    // On one file system a rename is the whole move, done at once.
    if (::rename(from.constData(), to.constData()) == 0)
        return {true, {}};
    // Only a move across file systems goes on to copying; other errors are final.
    if (errno != EXDEV)
        return failure(errno);
    const Result copied = copyFile(source, target);
    if (!copied.ok)
        return copied;
    // The copy is in place by now, so a failure here leaves the file at both ends and the message
    // says so.
    if (::unlink(from.constData()) != 0)
        return failure(QStringLiteral("The file was copied, but the original could not be removed: %1")
                           .arg(QString::fromLocal8Bit(std::strerror(errno))));
    return {true, {}};
}

}  // namespace fileops
