#include "platform/envdrivec.h"

#include "core/dirlistmodel.h"
#include "core/pathjoin.h"
#include "fs/nativepath.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#if defined(Q_OS_UNIX)
#include <cerrno>
#include <cstring>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
#endif

namespace {

#if defined(Q_OS_UNIX)
// The user's data folder as the XDG rules name it: $XDG_DATA_HOME when it is
// an absolute path (a relative one is to be ignored), else .local/share in
// the home folder. The home folder is $HOME, or, where that is unset or not
// absolute (a job started with an empty environment), the account's own from
// the user database, as GLib finds it: never the root folder, which Qt would
// take, so that drive C is never made in "/".
QString userDataFolder()
{
    const QString data = qEnvironmentVariable("XDG_DATA_HOME");
    if (QDir::isAbsolutePath(data))
        return data;
    QString home = qEnvironmentVariable("HOME");
    if (!QDir::isAbsolutePath(home)) {
        home.clear();
        long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
        std::vector<char> buffer(std::size_t(size > 0 ? size : 16384));
        passwd entry{};
        passwd *found = nullptr;
        if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir)
            home = nativepath::fromNative(QByteArray(found->pw_dir));
    }
    return QDir::isAbsolutePath(home) ? home + QStringLiteral("/.local/share") : QString();
}

// Makes the folder and those above it that are missing; the system's reason
// when one cannot be made.
bool makeFolders(const QString &folder, QString *error)
{
    const QByteArray native = nativepath::toNative(folder);
    for (qsizetype at = 1; at <= native.size(); ++at) {
        if (at < native.size() && native[at] != '/')
            continue;
        const QByteArray step = native.left(at);
        if (::mkdir(step.constData(), 0700) == 0 || errno == EEXIST)
            continue;
        const int failed = errno;
        struct stat info {};
        if (::stat(step.constData(), &info) == 0 && S_ISDIR(info.st_mode))
            continue;
        if (error)
            *error = QStringLiteral("the folder cannot be created: %1").arg(QString::fromLocal8Bit(std::strerror(failed)));
        return false;
    }
    struct stat info {};
    if (::stat(native.constData(), &info) == 0 && S_ISDIR(info.st_mode))
        return true;
    if (error)
        *error = QStringLiteral("the folder cannot be created: %1 is not a folder").arg(folder);
    return false;
}
#else
QString userDataFolder() { return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation); }

bool makeFolders(const QString &folder, QString *error)
{
    if (QFileInfo(folder).isDir() || QDir().mkpath(folder))
        return true;
    if (error)
        *error = QStringLiteral("the folder cannot be created");
    return false;
}
#endif

}  // namespace

QString EnvDriveC::location() const
{
    const QString configured = qEnvironmentVariable("TARNIVOX_DRIVE_C");
    if (!configured.isEmpty())
        return normalisedFolder(QFileInfo(configured).absoluteFilePath());
    const QString data = userDataFolder();
    return data.isEmpty() ? QString() : normalisedFolder(data + QStringLiteral("/tarnivox/drive_c"));
}

bool EnvDriveC::prepare(QString *error)
{
    const QString root = location();
    if (root.isEmpty()) {
        if (error)
            *error = QStringLiteral("no home folder is known for this user");
        return false;
    }
    return makeFolders(root, error);
}

QString EnvDriveC::windowsDirectory()
{
    const QString windows = joinPath(location(), QStringLiteral("windows"));
    // Made as drive C is; a folder that cannot be made is still named, and
    // what is later written there says why it fails.
    makeFolders(windows, nullptr);
    return windows;
}
