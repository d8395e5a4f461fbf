/*
 * Lists a folder through QDir and keeps no state from one call to the next. The read happens in
 * listDirectory; madeListing has nothing ready to offer and forgetSharedListings nothing to drop.
 */
#include "fs/directorylisting.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

// Used where names are Unicode already, so QDir loses nothing.
DirectoryListing listDirectory(const QString &folder, const PatternList &filePatterns, ListWhat what, ListingCache,
                               const ListingAbandoned &)
{
    DirectoryListing result;
    QDir dir(folder);
    if (!dir.exists() || !dir.isReadable()) {
        result.error = QStringLiteral("The folder cannot be read.");
        return result;
    }
    // Case is ignored first and decides only ties: "a.txt" and "A.txt" compare equal without case,
    // then the exact comparison puts "A.txt" first. Without that second step std::sort could leave
    // such a pair in either order.
    const auto byName = [](const QString &a, const QString &b) {
        const int c = a.compare(b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    };
    // The wanted kinds are tested as bits, so one value can ask for both lists. The patterns
    // filter files only; folders are listed whatever their names.
    if (static_cast<int>(what) & static_cast<int>(ListWhat::Files)) {
        for (const QString &name : dir.entryList(QDir::Files))
            if (filePatterns.matches(name))
                result.files.append(name);
        std::sort(result.files.begin(), result.files.end(), byName);
    }
    if (static_cast<int>(what) & static_cast<int>(ListWhat::Folders)) {
        result.folders = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        std::sort(result.folders.begin(), result.folders.end(), byName);
    }
    // Links are resolved here, so two paths that reach the same folder get the same identity.
    result.identity = QFileInfo(folder).canonicalFilePath();
    result.ok = true;
    return result;
}

bool canOpenFolder(const QString &folder, QString *error)
{
    const QFileInfo info(folder);
    if (info.isDir() && info.isReadable())
        return true;
    if (error)
        *error = QStringLiteral("The folder cannot be read.");
    return false;
}

// Folders are read when a list asks: nothing is shared between lists here.
bool readAheadShared(const QString &folder, const QList<PatternList> &, const QString &, const ListingAbandoned &,
                     const std::function<void()> &)
{
    return QDir(folder).exists();
}

std::optional<DirectoryListing> madeListing(const QString &, const PatternList &, ListWhat, ListingCache)
{
    return std::nullopt;
}

void forgetSharedListings() {}
