#pragma once

#include <QByteArray>
#include <QCryptographicHash>
#include <QFile>
#include <QMap>
#include <QStandardPaths>
#include <QStringList>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Files by their raw names, for tests that run the program's file routines
// as an ordinary user and check that nothing but what they should changed.
namespace filetree {

// The ordinary user the tests act as when they run as root, who ignores
// permissions.
constexpr uid_t kNobody = 65534;

// Every entry under a root by its raw name, with its content's checksum
// ("folder" for a folder).
using Snapshot = QMap<QByteArray, QByteArray>;

inline QByteArray checksum(const QByteArray &path)
{
    QFile f;
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || !f.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        return "<unreadable>";
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&f);
    return hash.result().toHex();
}

// readdir, since Qt's listings drop names that are not UTF-8. Keys are the
// label, then the path below root.
inline void snapshotInto(const QByteArray &root, const QByteArray &relative, const QByteArray &label, Snapshot *out)
{
    DIR *dir = ::opendir((root + relative).constData());
    if (!dir)
        return;
    while (const dirent *entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name == "." || name == "..")
            continue;
        const QByteArray path = relative + '/' + name;
        struct stat st {};
        if (::lstat((root + path).constData(), &st) != 0)
            continue;
        if (S_ISDIR(st.st_mode)) {
            out->insert(label + path + '/', "folder");
            snapshotInto(root, path, label, out);
        } else {
            out->insert(label + path, checksum(root + path));
        }
    }
    ::closedir(dir);
}

// Gives a tree to the ordinary user, when the tests run as root.
inline void chownTree(const QByteArray &path)
{
    if (::getuid() != 0)
        return;
    (void)::lchown(path.constData(), kNobody, kNobody);
    struct stat st {};
    if (::lstat(path.constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return;
    DIR *dir = ::opendir(path.constData());
    while (const dirent *entry = dir ? ::readdir(dir) : nullptr) {
        const QByteArray name(entry->d_name);
        if (name != "." && name != "..")
            chownTree(path + '/' + name);
    }
    if (dir)
        ::closedir(dir);
}

// The command line that runs a test helper as the ordinary user: the helper
// itself when the tests are not root, else the helper under setpriv. Empty,
// with the reason in *why, when root has no setpriv to become that user.
inline QStringList asOrdinaryUser(const QString &helper, QString *why)
{
    if (::getuid() != 0)
        return {helper};
    const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
    if (setpriv.isEmpty()) {
        *why = QStringLiteral("running as root without setpriv: no ordinary user to run the helper as");
        return {};
    }
    const QString id = QString::number(kNobody);
    return {setpriv, QStringLiteral("--reuid=") + id, QStringLiteral("--regid=") + id, QStringLiteral("--clear-groups"), helper};
}

inline bool writeFile(const QByteArray &path, const QByteArray &content)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const bool ok = ::write(fd, content.constData(), content.size()) == content.size();
    ::close(fd);
    return ok;
}

}  // namespace filetree
