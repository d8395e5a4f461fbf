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

    // Shows the volumes, picks the one holding the folder and opens the folder.
    void start(const QList<Drive> &volumes, const QString &volume, const QString &folder);

    DriveList *drive;
    DirList *dir;
    FileList *file;

private:
    Drives &drives_;
};
