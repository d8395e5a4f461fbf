#pragma once

#include <QObject>
#include <QRect>

class DirList;
class DriveList;
class Drives;
struct Drive;
class FileList;
class QWidget;

// A drive list, a folder list and a file list that follow each other: a new
// drive moves the folder list, a new folder refills the file list. A drive or
// folder that cannot be read leaves the lists where they were.
class BrowserPane : public QObject {
    Q_OBJECT
public:
    BrowserPane(QWidget *page, const QRect &drive, const QRect &dir, const QRect &file, Drives &drives);

    // Shows the volumes and picks the one holding the folder; the folder
    // itself is opened by openStartFolder(): after the window's first frame
    // for the shown tab, since listing a huge folder takes long, and when it
    // first shows for any other.
    void start(const QList<Drive> &volumes, const QString &volume, const QString &folder);
    // Opens the folder given to start(), or the nearest folder above it that
    // opens, unless a folder was opened since.
    void openStartFolder();

    DriveList *drive;
    DirList *dir;
    FileList *file;

private:
    Drives &drives_;
    QString startFolder_;
};
