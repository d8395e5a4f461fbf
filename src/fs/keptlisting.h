#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>
#ifndef _WIN32
#include <sys/stat.h>
#endif

// A large folder's entries kept in a file between runs, so that the lists of
// the folder the program starts in show at once while the folder is read
// again (a hundred thousand names take the kernel longer to give than the
// window takes to show). The file is the program's own but may be damaged,
// cut short or stale: decode() takes nothing from it that does not check out
// whole, and only for the folder it was kept for, in the state it had then.
namespace keptlisting {

// What tells that a folder is as it was: a name added, removed or renamed in
// it changes its modification and change times.
struct FolderState {
    quint64 device = 0;
    quint64 inode = 0;
    qint64 modifiedSeconds = 0;
    qint64 modifiedNanoseconds = 0;
    qint64 changedSeconds = 0;
    qint64 changedNanoseconds = 0;
    qint64 size = 0;
    bool operator==(const FolderState &) const = default;
};

#ifndef _WIN32
FolderState stateOf(const struct stat &st);
// The state of the folder at `path` (the file system's bytes), if it can be had.
std::optional<FolderState> stateOfFolder(const QByteArray &path);
#endif

// A folder's entries, their names one after another in one block: a hundred
// thousand names in a few allocations, not one a name.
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
    // The same entries, in any order.
    bool sameAs(const Entries &other) const;
};

// The file's bytes for `folder` (the file system's bytes of its path).
QByteArray encode(const QByteArray &folder, const FolderState &state, const Entries &entries);
// The entries kept in `bytes`, when they are whole and were kept for this
// folder in this state.
std::optional<Entries> decode(const QByteArray &bytes, const QByteArray &folder, const FolderState &state);

// The check a kept file ends with, over all its bytes before it (eight, little-endian).
std::uint64_t checksum(const char *bytes, std::size_t length);

// A file larger than this is not read: the names of a million entries fit.
inline constexpr qint64 kMostBytes = 64 * 1024 * 1024;

}  // namespace keptlisting
