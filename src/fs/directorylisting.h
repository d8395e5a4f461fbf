#pragma once

#include "fs/patternlist.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// What a folder holds, read straight from the file system. Names are decoded
// losslessly (see nativepath.h) and sorted as a person expects: without regard
// to case, ties broken by the exact bytes. Hidden names (a leading dot) are
// left out, as are "." and "..".
struct DirectoryListing {
    bool ok = false;
    QString error;        // the system's reason when the folder cannot be read
    QStringList files;    // regular files, and links to them, that match the patterns
    QStringList folders;  // subfolders, and links to them
    // The same for every path that leads to this folder (through links too),
    // different for every other folder: a walk uses it to enter each folder once.
    QString identity;
    // Made from the entries an earlier run kept (see readAheadShared): the
    // folder is being read meanwhile, and a Shared listing asked for then is
    // what it holds now.
    bool kept = false;
};

enum class ListWhat { Files = 1, Folders = 2, Both = 3 };
// The browser's lists share the last folder read; a search reads each folder
// once, so it leaves that alone. SharedOrKept answers, while the folder is
// read ahead, from the entries an earlier run kept (the listing says `kept`):
// a list shows them at once and asks again, Shared, for the folder as it is.
enum class ListingCache { Shared, SharedOrKept, Bypass };

// Asked now and then while a large folder is read, from each of the threads
// that read it in parts: true gives the reading up (the listing then fails,
// and nothing of it is kept). A list whose folder changed meanwhile has no
// use for the rest.
using ListingAbandoned = std::function<bool()>;

DirectoryListing listDirectory(const QString &folder, const PatternList &filePatterns,
                               ListWhat what = ListWhat::Both, ListingCache cache = ListingCache::Shared,
                               const ListingAbandoned &abandoned = {});

// Reads `folder` for the lists that will ask for it (Shared), as the program
// starts, and makes their listings ahead: its subfolders and, for each of
// `filePatterns`, its matching files. Large folders' entries are kept in
// `keptFile` (written beneath its own folder, all at once) for the next run:
// when the folder is as it was then, SharedOrKept requests are answered from
// them while it is read, and those listings are made from them first. An
// empty keptFile keeps nothing. `beforeConfirming`, when given, is called
// once those are made and before the folder is read to confirm them: the
// lists have their names, and the reading can wait for the window to show.
// False when the folder cannot be read.
bool readAheadShared(const QString &folder, const QList<PatternList> &filePatterns, const QString &keptFile,
                     const ListingAbandoned &abandoned = {}, const std::function<void()> &beforeConfirming = {});
// A listing made already for the lists (by readAheadShared, or for another
// list), without reading or waiting: the window's thread asks it so that a
// list shows its folder in its first frame. Nothing when there is none now.
std::optional<DirectoryListing> madeListing(const QString &folder, const PatternList &filePatterns, ListWhat what,
                                            ListingCache cache);
// Forgets the folders read for the lists, as a new run starts. For tests.
void forgetSharedListings();

// Whether a folder can be opened for listing, without reading it: the lists
// ask this at once and read the folder itself on a worker. False, with the
// system's reason, when it cannot.
bool canOpenFolder(const QString &folder, QString *error = nullptr);
