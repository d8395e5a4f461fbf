/*
 * Moves a single file to the recycle bin, turning away missing paths and folders first with
 * reasons of their own.
 */
#include "platform/systemtrash.h"

#include <QFile>
#include <QFileInfo>

Trash::Result SystemTrash::moveToTrash(const QString &path)
{
    const QFileInfo info(path);
    // exists() follows links, so a link whose target is gone counts as present only through
    // isSymLink().
    if (!info.exists() && !info.isSymLink())
        return {Outcome::Failed, QStringLiteral("the file no longer exists")};
    if (info.isDir())
        return {Outcome::Failed, QStringLiteral("it is a folder")};
    if (QFile::moveToTrash(path))
        return {Outcome::Trashed, {}};
    return {Outcome::NoTrash, QStringLiteral("its disk has no recycle bin")};
}
