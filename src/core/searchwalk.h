#pragma once

#include "fs/patternlist.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <vector>

// Walks a folder tree for a search, one folder entered per step, in the order
// the found list shows: a folder's subfolders from the last to the first,
// each with everything below it, then the folder's own files. Every folder is
// read once, when it is entered. A folder reached again through a link (a
// link back up the tree) is not entered twice, and a folder that cannot be
// read is passed over and reported.
class SearchWalk {
public:
    SearchWalk() = default;
    SearchWalk(const QString &start, const QString &patterns);

    struct Step {
        QString folder;           // where the walk stands now
        QStringList found;        // full paths completed by this step, in order
        QStringList unreadable;   // "folder: reason" for each folder passed over
    };

    bool done() const { return started_ && frames_.empty(); }
    Step step();

private:
    struct Frame {
        QString folder;
        QStringList subfolders;
        QStringList files;
        qsizetype subfoldersLeft;
    };
    // False when the folder is passed over.
    bool enter(const QString &folder, Step &step);

    QString start_;
    PatternList patterns_;
    bool started_ = false;
    std::vector<Frame> frames_;
    QSet<QString> entered_;
};
