#include "ui/browserpane.h"

#include "core/dirlistmodel.h"
#include "core/pathjoin.h"
#include "ui/ports/drives.h"
#include "ui/controls/dirlist.h"
#include "ui/controls/drivelist.h"
#include "ui/controls/filelist.h"

#include <QDir>

#include <utility>

BrowserPane::BrowserPane(QWidget *page, const QRect &driveRect, const QRect &dirRect, const QRect &fileRect,
                         Drives &drives)
    : QObject(page), drive(new DriveList(page)), dir(new DirList(page)), file(new FileList(page)), drives_(drives)
{
    drive->setGeometry(driveRect);
    dir->setGeometry(dirRect);
    file->setGeometry(fileRect);
    drive->setAccessibleName(QStringLiteral("Drive"));
    dir->setAccessibleName(QStringLiteral("Folders"));
    file->setAccessibleName(QStringLiteral("Files"));
    connect(drive, &DriveList::changed, this, [this](const QString &root) {
        // A volume's "current folder" is the working folder when it lies there.
        const QString cwd = QDir::toNativeSeparators(QDir::currentPath());
        // If driveOf() gives the chosen root for the working folder, the list opens at the working
        // folder, otherwise at the root.
        dir->setPath(drives_.driveOf(cwd) == root ? cwd : root);
    });
    connect(dir, &DirList::changed, this, [this](const QString &path) { file->setPath(path); });
}

void BrowserPane::start(const QList<Drive> &volumes, const QString &volume, const QString &folder)
{
    drive->setDrives(volumes);
    {
        // setDrive() emits changed(), which would make the folder list open a folder at once,
        // before openStartFolder() is called.
        const QSignalBlocker blocker(drive);
        drive->setDrive(volume);
    }
    startFolder_ = folder;
}

void BrowserPane::openStartFolder()
{
    const QString folder = std::exchange(startFolder_, QString());
    if (folder.isEmpty() || !dir->path().isEmpty())
        return;
    // A tab shows its start folder when it first shows, which may be long
    // after the start: a folder removed or made unreadable meanwhile gives
    // way to the nearest folder above it that opens, not to empty lists.
    const QStringList chain = ancestorChain(folder, nativeSeparator());
    for (auto it = chain.crbegin(); it != chain.crend(); ++it)
        if (dir->setPath(*it))
            return;
}
