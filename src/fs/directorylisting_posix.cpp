#include "fs/directorylisting.h"

#include "fs/folderentries_posix.h"
#include "fs/nameorder.h"
#include "fs/nativepath.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

QStringList decoded(const std::vector<std::string> &names)
{
    QStringList out;
    out.reserve(static_cast<qsizetype>(names.size()));
    for (const std::string &n : names)
        out.append(nativepath::fromNative(QByteArray::fromRawData(n.data(), static_cast<qsizetype>(n.size()))));
    return out;
}

}  // namespace

namespace {

// A folder's entries, their names one after another in one block: a folder
// of a hundred thousand names is kept in a few allocations, not one a name.
struct Entries {
    struct Entry {
        std::size_t at;  // in names
        std::uint16_t length;
        bool isFolder;  // else a regular file
    };
    std::string names;
    std::vector<Entry> list;

    void add(const char *name, std::size_t length, bool isFolder)
    {
        list.push_back({names.size(), static_cast<std::uint16_t>(length), isFolder});
        names.append(name, length);
    }
    void append(const Entries &other)
    {
        for (const Entry &e : other.list)
            add(other.names.data() + e.at, e.length, e.isFolder);
    }
};

// The last folder read, kept while its modification time and identity stay
// the same: the browser tabs all open the same folder at start, each with a
// folder list and a file list.
struct Cache {
    std::mutex lock;
    std::string folder;
    struct stat identity {};
    Entries entries;
    // The folder a worker is reading for the cache now: another list asking
    // for it meanwhile waits for that reading instead of reading it again.
    std::string reading;
    std::condition_variable read;
    // What the lists made of those entries: the tabs that list the folder
    // with the same patterns (the image list and the search's file list)
    // share one sorting, and one copy of the names.
    struct Made {
        QString patterns;
        ListWhat what;
        DirectoryListing listing;
    };
    std::vector<Made> made;
    // The listings being made now, by folder, patterns and kind: a list
    // asking for one of them waits for it rather than sorting the same names
    // beside it (at start, a folder's hundred thousand names were sorted
    // twice at once, by the read-ahead and by the list).
    struct Making {
        std::string folder;
        QString patterns;
        ListWhat what;
        bool operator==(const Making &) const = default;
    };
    std::vector<Making> making;
};

constexpr std::size_t kMadeKept = 8;

Cache &cache()
{
    static Cache c;
    return c;
}

bool sameFolderState(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_mtim.tv_sec == b.st_mtim.tv_sec
           && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec && a.st_ctim.tv_sec == b.st_ctim.tv_sec
           && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

// Every visible entry that is a folder or a regular file, links followed. A
// large folder is read in parts side by side, each into its own entries.
bool readEntries(int dirFd, Entries &out, const ListingAbandoned &abandoned)
{
    const auto keep = [](void *entries, const char *name, std::size_t length, bool isFolder) {
        static_cast<Entries *>(entries)->add(name, length, isFolder);
    };
    const int parts = folderReadParts(dirFd);
    std::vector<Entries> partEntries(static_cast<std::size_t>(parts));
    std::vector<void *> contexts{&out};
    for (int i = 1; i < parts; ++i)
        contexts.push_back(&partEntries[static_cast<std::size_t>(i)]);
    const bool ok = readFolderEntriesInParts(dirFd, parts, keep, contexts.data(), abandoned);
    const int error = errno;
    for (const Entries &part : partEntries)
        out.append(part);
    ::close(dirFd);
    errno = error;
    return ok;
}

}  // namespace

DirectoryListing listDirectory(const QString &folder, const PatternList &filePatterns, ListWhat what,
                               ListingCache cacheUse, const ListingAbandoned &abandoned)
{
    DirectoryListing result;
    if (abandoned && abandoned()) {  // given up before it began: it fails alone, however busy the others are
        result.error = QString::fromLocal8Bit(std::strerror(ECANCELED));
        return result;
    }
    const QByteArray native = nativepath::toNative(folder);
    int dirFd = ::open(native.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    struct stat identity {};
    if (dirFd < 0 || ::fstat(dirFd, &identity) != 0) {
        result.error = QString::fromLocal8Bit(std::strerror(errno));
        if (dirFd >= 0)
            ::close(dirFd);
        return result;
    }
    Cache &c = cache();
    Entries fresh;
    const Entries *entries = &fresh;
    std::unique_lock<std::mutex> lock(c.lock, std::defer_lock);
    const std::string key = native.toStdString();
    bool readingForCache = false;
    const Cache::Making mine{key, filePatterns.key(), what};
    const auto waitAMoment = [&] {
        c.read.wait_for(lock, std::chrono::milliseconds(20));
        return !(abandoned && abandoned());
    };
    if (cacheUse == ListingCache::Shared) {
        lock.lock();
        for (;;) {
            // The browser's lists ask for the same folder side by side (each tab
            // has a folder list and a file list): one reads, the others wait for it.
            if (c.reading == key) {
                if (waitAMoment())
                    continue;
                ::close(dirFd);
                result.error = QString::fromLocal8Bit(std::strerror(ECANCELED));
                return result;
            }
            if (c.folder == key && sameFolderState(c.identity, identity)) {
                for (const Cache::Made &m : c.made)
                    if (m.what == what && m.patterns == mine.patterns) {
                        ::close(dirFd);
                        return m.listing;
                    }
                if (std::find(c.making.begin(), c.making.end(), mine) != c.making.end()) {
                    if (waitAMoment())
                        continue;
                    ::close(dirFd);
                    result.error = QString::fromLocal8Bit(std::strerror(ECANCELED));
                    return result;
                }
                ::close(dirFd);
                dirFd = -1;
                entries = &c.entries;
                c.making.push_back(mine);
            } else {
                if (c.reading.empty()) {
                    c.reading = key;
                    readingForCache = true;
                }
                lock.unlock();
            }
            break;
        }
    }
    if (dirFd >= 0) {
        const bool ok = readEntries(dirFd, fresh, abandoned);  // closes dirFd either way
        const int error = errno;
        if (cacheUse == ListingCache::Shared) {
            lock.lock();
            if (ok) {
                c.folder = key;
                c.identity = identity;
                c.made.clear();
                c.entries = std::move(fresh);
                entries = &c.entries;
                c.making.push_back(mine);
            }
            if (readingForCache) {
                c.reading.clear();
                c.read.notify_all();  // those waiting find it in the cache, or read it themselves
            }
        }
        if (!ok) {
            result.error = QString::fromLocal8Bit(std::strerror(error));
            return result;  // the lock, if held, goes with it
        }
    }
    const bool wantFiles = static_cast<int>(what) & static_cast<int>(ListWhat::Files);
    const bool wantFolders = static_cast<int>(what) & static_cast<int>(ListWhat::Folders);
    std::vector<std::string> files;
    std::vector<std::string> folders;
    for (const Entries::Entry &e : entries->list) {
        const char *name = entries->names.data() + e.at;
        if (e.isFolder) {
            if (wantFolders)
                folders.emplace_back(name, e.length);
        } else if (wantFiles && filePatterns.matchesNative(name, e.length)) {
            files.emplace_back(name, e.length);
        }
    }
    if (lock.owns_lock())
        lock.unlock();
    // Each list sorts only its own part: a folder list has no use for the
    // order of a large folder's files, nor a file list for the names its
    // patterns leave out. While a search runs both lists follow it from
    // folder to folder, and sorting whole folders cost more than the walk.
    sortNativeNames(files);
    sortNativeNames(folders);
    result.ok = true;
    result.identity = QStringLiteral("%1:%2").arg(identity.st_dev).arg(identity.st_ino);
    result.files = decoded(files);
    result.folders = decoded(folders);
    if (cacheUse == ListingCache::Shared) {
        const std::lock_guard<std::mutex> hold(c.lock);
        if (c.folder == key && sameFolderState(c.identity, identity)) {
            if (c.made.size() >= kMadeKept)
                c.made.erase(c.made.begin());
            c.made.push_back({filePatterns.key(), what, result});
        }
        const auto made = std::find(c.making.begin(), c.making.end(), mine);
        if (made != c.making.end())
            c.making.erase(made);
        c.read.notify_all();  // those waiting for it find it made
    }
    return result;
}

bool canOpenFolder(const QString &folder, QString *error)
{
    const int fd = ::open(nativepath::toNative(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        if (error)
            *error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    ::close(fd);
    return true;
}
