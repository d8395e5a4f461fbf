/*
 * Reads a folder by its path through Qt and keeps nothing open between calls: open checks the
 * folder and records its path, and read lists that path afresh.
 */
#include "core/searchfolder.h"

#include "fs/directorylisting.h"
#include "fs/nativepath.h"
#include "core/pathjoin.h"

#include <QDir>
#include <QFileInfo>

// Where names are Unicode already: the folder is read through QDir, and the
// folder's canonical path tells it apart.
bool SearchFolder::open(const SearchFolder *parent, const std::string &name, QString &error)
{
    const QString here = parent ? joinPath(QString::fromStdString(parent->path), QString::fromStdString(name))
                                : QString::fromStdString(name);
    path = here.toStdString();
    const QFileInfo info(here);
    // The path is already set here, so a caller can still name a folder that failed.
    if (!info.isDir() || !info.isReadable()) {
        error = QStringLiteral("The folder cannot be read.");
        return false;
    }
    // Links are resolved in the canonical path; with both numbers zero, it alone decides equality.
    identity = FolderIdentity{0, 0, info.canonicalFilePath().toStdString()};
    return true;
}

bool SearchFolder::read(const PatternList &filePatterns, QString &error)
{
    const DirectoryListing listing =
        listDirectory(QString::fromStdString(path), filePatterns, ListWhat::Both, ListingCache::Bypass);
    if (!listing.ok) {
        error = listing.error;
        return false;
    }
    // Cleared only after the listing succeeded: a failed read leaves the earlier names in place.
    folders.clear();
    files.clear();
    for (const QString &name : listing.folders)
        folders.push_back(name.toStdString());
    for (const QString &name : listing.files)
        files.push_back(name.toStdString());
    return true;
}

void SearchFolder::release() {}
