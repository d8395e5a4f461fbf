/*
 * Splits paths into a trusted-as-given folder and the part below it, and on systems other than
 * Windows opens directories below that folder without following symbolic links. The path functions
 * work on text alone, and openParent then takes the resulting Place to the file system. It returns
 * a descriptor the caller must close, or a negative errno value.
 */
#include "fs/beneath.h"

#include <QDir>
#include <QStringList>

#ifndef _WIN32
#include "fs/nativepath.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef __linux__
#include <linux/openat2.h>
#include <sys/syscall.h>
#endif
#endif

namespace beneath {

namespace {

bool isSeparator(QChar c)
{
#ifdef _WIN32
    return c == QLatin1Char('/') || c == QLatin1Char('\\');
#else
    return c == QLatin1Char('/');
#endif
}

// The names of an absolute path, with "." and ".." resolved as text.
QStringList namesOf(const QString &path)
{
    const QString absolute = QDir::isAbsolutePath(path) ? path : QDir::currentPath() + QLatin1Char('/') + path;
    QStringList names;
    QString name;
    const auto take = [&] {
        // A ".." at the root has nothing to remove and is dropped, so "/../a" is the same as "/a".
        if (name == QLatin1String("..")) {
            if (!names.isEmpty())
                names.removeLast();
        } else if (!name.isEmpty() && name != QLatin1String(".")) {
            names.append(name);
        }
        name.clear();
    };
    for (const QChar c : absolute) {
        if (isSeparator(c))
            take();
        else
            name.append(c);
    }
    take();
    return names;
}

}  // namespace

// Compares whole names, so "/a/bc" is not inside "/a/b". The folder itself gives an empty string,
// which differs from no result. Links are not resolved.
std::optional<QString> relativeInside(const QString &folder, const QString &path)
{
    const QStringList root = namesOf(folder);
    const QStringList names = namesOf(path);
    if (names.size() < root.size())
        return std::nullopt;
    for (qsizetype i = 0; i < root.size(); ++i) {
#ifdef _WIN32
        if (names[i].compare(root[i], Qt::CaseInsensitive) != 0)
#else
        if (names[i] != root[i])
#endif
            return std::nullopt;
    }
    return names.mid(root.size()).join(QLatin1Char('/'));
}

std::optional<Place> placeOfName(const QString &folder, const QString &name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return std::nullopt;
    for (const QChar c : name) {
        if (isSeparator(c))
            return std::nullopt;
    }
    return Place{folder, name};
}

Place placeOfPath(const QString &path)
{
    qsizetype slash = path.size() - 1;
    while (slash >= 0 && !isSeparator(path[slash]))
        --slash;
    if (slash < 0)
        return {QStringLiteral("."), path};
    // "/x" splits into "/" and "x", keeping the root's slash. A path ending in a separator leaves
    // the second part empty, which openParent refuses with -EINVAL.
    return {slash == 0 ? path.left(1) : path.left(slash), path.mid(slash + 1)};
}

#ifndef _WIN32
namespace {

int openFolderAt(int at, const QByteArray &path, int extra)
{
    const int fd = ::openat(at, path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | extra);
    return fd >= 0 ? fd : -errno;
}

#ifdef __linux__
// The folders below root in one call, or -ENOSYS where the kernel lacks it.
int openBeneathAtOnce(int root, const QByteArray &folders)
{
    open_how how{};
    how.flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
    const long fd = ::syscall(SYS_openat2, root, folders.constData(), &how, sizeof how);
    if (fd >= 0)
        return static_cast<int>(fd);
    // E2BIG means the kernel does not know this form of the structure. Both errors become -ENOSYS
    // so that openParent walks the folders itself.
    return errno == E2BIG || errno == EPERM ? -ENOSYS : -errno;  // EPERM: a seccomp filter that forbids it
}
#endif

}  // namespace

// Sets `leaf` to the last name without opening it, and opens the folder that holds it: for
// "a/b/c", the descriptor is for "a/b" and the leaf is "c".
int openParent(const Place &place, QByteArray *leaf)
{
    QList<QByteArray> names;
    for (const QByteArray &name : nativepath::toNative(place.relative).split('/')) {
        if (name == "..")
            return -EXDEV;
        if (!name.isEmpty() && name != ".")
            names.append(name);
    }
    if (names.isEmpty())
        return -EINVAL;
    *leaf = names.takeLast();
    // Links in the folder's own path are followed; the ban covers only the names below it.
    int fd = openFolderAt(AT_FDCWD, nativepath::toNative(place.folder), 0);
    if (fd < 0 || names.isEmpty())
        return fd;
#ifdef __linux__
    const int below = openBeneathAtOnce(fd, names.join('/'));
    // Any other answer is final, failures included: a refused link must not get a second try in
    // the loop below.
    if (below != -ENOSYS) {
        ::close(fd);
        return below;
    }
#endif
    for (const QByteArray &name : names) {
        // O_NOFOLLOW guards only a path's last name, so the folders are opened one at a time.
        int next = openFolderAt(fd, name, O_NOFOLLOW);
        // A link met with O_DIRECTORY may read as "not a folder".
        struct stat st {};
        // Must run before `fd` is closed, as the name is looked up in it. A link then gives
        // -ELOOP, as openat2 does.
        if (next == -ENOTDIR && ::fstatat(fd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode))
            next = -ELOOP;
        ::close(fd);
        if (next < 0)
            return next;
        fd = next;
    }
    return fd;
}
#endif

}  // namespace beneath
