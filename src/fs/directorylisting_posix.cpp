#include "fs/directorylisting.h"

#include "fs/fileoperations.h"
#include "fs/folderentries_posix.h"
#include "fs/keptlisting.h"
#include "fs/nameorder.h"
#include "fs/nativepath.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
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

using Entries = keptlisting::Entries;

// Only a folder this large is kept for the next run: a smaller one is read
// sooner than the window shows.
constexpr std::size_t kKeptAtLeast = 20000;

// The last folder read, kept while its modification time and identity stay
// the same: the browser tabs all open the same folder at start, each with a
// folder list and a file list.
struct Cache {
    std::mutex lock;
    std::string folder;
    struct stat identity {};
    std::shared_ptr<const Entries> entries = std::make_shared<Entries>();
    // The entries came from an earlier run's kept file, and the folder is
    // being read: only SharedOrKept requests take them.
    bool kept = false;
    // Counts the entries put in: a listing made of entries since replaced is not kept.
    quint64 generation = 0;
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

// Puts a folder's entries in the cache; the lock is held.
void putEntries(Cache &c, const std::string &folder, const struct stat &identity,
                std::shared_ptr<const Entries> entries, bool kept)
{
    c.folder = folder;
    c.identity = identity;
    c.made.clear();
    c.entries = std::move(entries);
    c.kept = kept;
    ++c.generation;
}

// The entries kept in `keptFile` for this folder in this state, if any.
std::optional<Entries> readKept(const QString &keptFile, const QByteArray &folder, const struct stat &identity)
{
    // Not blocking: a pipe put there would hold the reading, and every list, for good.
    const int fd = ::open(nativepath::toNative(keptFile).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return std::nullopt;
    struct stat st {};
    QByteArray bytes;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= keptlisting::kMostBytes) {
        bytes.resize(static_cast<qsizetype>(st.st_size));
        qsizetype got = 0;
        while (got < bytes.size()) {
            const ssize_t n = ::read(fd, bytes.data() + got, static_cast<std::size_t>(bytes.size() - got));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            got += n;
        }
        bytes.truncate(got);
    }
    ::close(fd);
    return keptlisting::decode(bytes, folder, keptlisting::stateOf(identity));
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
    std::shared_ptr<const Entries> entries;
    std::unique_lock<std::mutex> lock(c.lock, std::defer_lock);
    const std::string key = native.toStdString();
    bool readingForCache = false;
    bool fromKept = false;
    quint64 generation = 0;
    const Cache::Making mine{key, filePatterns.key(), what};
    const auto waitAMoment = [&] {
        c.read.wait_for(lock, std::chrono::milliseconds(20));
        return !(abandoned && abandoned());
    };
    const bool shared = cacheUse != ListingCache::Bypass;
    if (shared) {
        lock.lock();
        for (;;) {
            const bool current = c.folder == key && sameFolderState(c.identity, identity);
            const bool usable = current && (!c.kept || cacheUse == ListingCache::SharedOrKept);
            // The browser's lists ask for the same folder side by side (each tab
            // has a folder list and a file list): one reads, the others wait for it.
            if (c.reading == key && !usable) {
                if (waitAMoment())
                    continue;
                ::close(dirFd);
                result.error = QString::fromLocal8Bit(std::strerror(ECANCELED));
                return result;
            }
            if (usable) {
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
                entries = c.entries;
                fromKept = c.kept;
                generation = c.generation;
                c.making.push_back(mine);
                lock.unlock();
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
        auto fresh = std::make_shared<Entries>();
        const bool ok = readEntries(dirFd, *fresh, abandoned);  // closes dirFd either way
        const int error = errno;
        entries = std::move(fresh);
        if (shared) {
            lock.lock();
            if (ok) {
                putEntries(c, key, identity, entries, false);
                generation = c.generation;
                c.making.push_back(mine);
            }
            if (readingForCache) {
                c.reading.clear();
                c.read.notify_all();  // those waiting find it in the cache, or read it themselves
            }
            lock.unlock();
        }
        if (!ok) {
            result.error = QString::fromLocal8Bit(std::strerror(error));
            return result;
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
    result.kept = fromKept;
    if (shared) {
        const std::lock_guard<std::mutex> hold(c.lock);
        if (c.generation == generation && c.folder == key && sameFolderState(c.identity, identity)) {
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

bool readAheadShared(const QString &folder, const QList<PatternList> &filePatterns, const QString &keptFile,
                     const ListingAbandoned &abandoned, const std::function<void()> &beforeConfirming)
{
    // What the lists showing the folder at once will ask for, made now from
    // the entries in the cache (no reading: nothing to give up).
    const auto makeListings = [&](ListingCache use) {
        listDirectory(folder, PatternList(), ListWhat::Folders, use);
        for (const PatternList &patterns : filePatterns)
            listDirectory(folder, patterns, ListWhat::Files, use);
    };
    const QByteArray native = nativepath::toNative(folder);
    const int dirFd = ::open(native.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    struct stat identity {};
    if (dirFd < 0 || ::fstat(dirFd, &identity) != 0) {
        if (dirFd >= 0)
            ::close(dirFd);
        return false;
    }
    Cache &c = cache();
    const std::string key = native.toStdString();
    std::unique_lock<std::mutex> lock(c.lock);
    if (!c.reading.empty() || (c.folder == key && sameFolderState(c.identity, identity) && !c.kept)) {
        ::close(dirFd);
        return true;  // being read, or read already
    }
    c.reading = key;
    lock.unlock();
    // The earlier run's entries serve the lists while the folder is read,
    // which then confirms or replaces them: a folder's times do not tell
    // every change on every disk.
    std::shared_ptr<const Entries> earlier;
    if (!keptFile.isEmpty())
        if (std::optional<Entries> read = readKept(keptFile, native, identity))
            earlier = std::make_shared<Entries>(std::move(*read));
    if (earlier) {
        lock.lock();
        putEntries(c, key, identity, earlier, true);
        c.read.notify_all();
        lock.unlock();
        makeListings(ListingCache::SharedOrKept);
        if (beforeConfirming)
            beforeConfirming();
    }
    auto fresh = std::make_shared<Entries>();
    const bool ok = readEntries(dirFd, *fresh, abandoned);  // closes dirFd
    lock.lock();
    if (ok)
        putEntries(c, key, identity, fresh, false);
    else if (c.kept && c.folder == key)
        putEntries(c, std::string(), {}, std::make_shared<Entries>(), false);  // nothing confirms them
    c.reading.clear();
    c.read.notify_all();
    lock.unlock();
    if (ok)
        makeListings(ListingCache::Shared);
    if (ok && !keptFile.isEmpty() && fresh->list.size() >= kKeptAtLeast && !(earlier && fresh->sameAs(*earlier)))
        fileops::writeFile(beneath::placeOfPath(keptFile), keptlisting::encode(native, keptlisting::stateOf(identity), *fresh), true);
    return ok;
}

std::optional<DirectoryListing> madeListing(const QString &folder, const PatternList &filePatterns, ListWhat what,
                                            ListingCache cacheUse)
{
    if (cacheUse == ListingCache::Bypass)
        return std::nullopt;
    const QByteArray native = nativepath::toNative(folder);
    struct stat identity {};
    if (::stat(native.constData(), &identity) != 0)
        return std::nullopt;
    Cache &c = cache();
    std::unique_lock<std::mutex> lock(c.lock, std::try_to_lock);  // a worker holds it: another time
    if (!lock.owns_lock() || c.folder != native.toStdString() || !sameFolderState(c.identity, identity)
        || (c.kept && cacheUse != ListingCache::SharedOrKept))
        return std::nullopt;
    const QString patterns = filePatterns.key();
    for (const Cache::Made &m : c.made)
        if (m.what == what && m.patterns == patterns)
            return m.listing;
    return std::nullopt;
}

void forgetSharedListings()
{
    Cache &c = cache();
    const std::lock_guard<std::mutex> hold(c.lock);
    putEntries(c, std::string(), {}, std::make_shared<Entries>(), false);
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
