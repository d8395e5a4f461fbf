#include "core/windowsfolder.h"

#include "fs/beneath.h"

#include <QDir>

std::optional<QString> windowsFolderInDriveC(const QString &driveC, const QString &windowsDir)
{
    if (driveC.isEmpty())
        return std::nullopt;
    const bool driveLetter = windowsDir.size() >= 2 && windowsDir[0].toLower() == QLatin1Char('c')
                             && windowsDir[1] == QLatin1Char(':');
    if (driveLetter) {
        QString below = windowsDir.mid(2).replace(QLatin1Char('\\'), QLatin1Char('/'));
        if (!below.startsWith(QLatin1Char('/')))
            return std::nullopt;  // "C:WINDOWS" is relative to a current folder of drive C
        // Resolved below drive C as if it were the root, so ".." stops there.
        return beneath::relativeInside(QStringLiteral("/"), below);
    }
    if (!QDir::isAbsolutePath(windowsDir))
        return std::nullopt;
    return beneath::relativeInside(driveC, windowsDir);
}
