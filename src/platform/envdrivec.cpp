/*
 * Works out the drive C folder afresh on each call, so a changed environment variable takes effect
 * at once, and creates folders only when asked to.
 */
#include "platform/envdrivec.h"

#include "core/dirlistmodel.h"
#include "core/pathjoin.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

QString EnvDriveC::location() const
{
    // A variable set to nothing counts as unset. A relative path is taken from the current working
    // directory.
    const QString configured = qEnvironmentVariable("TARNIVOX_DRIVE_C");
    if (!configured.isEmpty())
        return normalisedFolder(QFileInfo(configured).absoluteFilePath());
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return normalisedFolder(data + QStringLiteral("/tarnivox/drive_c"));
}

bool EnvDriveC::prepare(QString *error)
{
    const QString root = location();
    if (QFileInfo(root).isDir() || QDir().mkpath(root))
        return true;
    if (error)
        *error = QStringLiteral("the folder cannot be created");
    return false;
}

QString EnvDriveC::windowsDirectory()
{
    const QString windows = joinPath(location(), QStringLiteral("windows"));
    // mkpath creates missing parents too, so this does not depend on prepare() having run.
    QDir().mkpath(windows);
    return windows;
}
