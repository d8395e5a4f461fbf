#pragma once

#include "core/folderidentityset.h"
#include "core/searchfolder.h"
#include "fs/patternlist.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <string>
#include <vector>

// Walks a folder tree for a search, one folder entered per step, in the order
// the found list shows: a folder's subfolders from the last to the first,
// each with everything below it, then the folder's own files. Every folder is
// read once, when it is entered. A folder reached again through a link (a
// link back up the tree) is not entered twice, and a folder that cannot be
// read is passed over and reported.
//
// The walk works on the names' raw bytes: each folder is opened relative to
// its parent, names are matched and sorted undecoded, and only what is found
// becomes text.
//
// Folders are read by a small pool of walkers, two a core (one on a single
// core, eight at most): the walk's own thread and helpers that read the
// folders it will enter next, first things first, a bounded way ahead. What the walk finds, and its order, do not
// depend on how many walkers read.
class SearchWalk {
public:
    SearchWalk();
    // `walkers`: how many threads read folders, the walk's own included; 0
    // for two a core this process may run on (one on a single core, eight at most).
    SearchWalk(const QString &start, const QString &patterns, int walkers = 0);
    SearchWalk(SearchWalk &&) noexcept;
    SearchWalk &operator=(SearchWalk &&) noexcept;
    ~SearchWalk();

    // The cores this process may run on (its affinity), at least one.
    static int cores();

    struct Step {
        QString folder;           // where the walk stands now
        QStringList found;        // full paths completed by this step, in order
        QStringList unreadable;   // "folder: reason" for each folder passed over
    };

    bool done() const { return started_ && frames_.empty(); }
    Step step();
    // One step, its finds and unreadable folders appended to `into`; the
    // folder is left alone (see folder()), since a run reports only its last.
    void step(Step &into);
    // Where the walk stands now: the folder entered last, or the start when done.
    QString folder() const;

private:
    class Readers;
    struct Node;
    struct Frame {
        std::shared_ptr<Node> node;
        std::size_t subfoldersLeft = 0;
    };
    // False when the folder is passed over.
    bool enter(const std::shared_ptr<Node> &node, Step &step);
    void appendFiles(const Frame &frame, QStringList &found) const;

    std::string start_;
    PatternList patterns_;
    int walkers_ = 1;
    std::unique_ptr<Readers> readers_;
    bool started_ = false;
    std::vector<Frame> frames_;
    FolderIdentitySet entered_;
    std::string here_;
};
