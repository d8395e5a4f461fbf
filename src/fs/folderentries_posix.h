#pragma once

#include <cstddef>
#include <functional>

// Reads an open folder's entries straight from the kernel (getdents64, a
// large buffer), skipping hidden names, "." and "..". Calls `visit` for every
// folder and regular file, links followed (a link is looked at only when the
// entry's own type says it is one, or says nothing). Names are the raw bytes.
// False, with errno set, when the folder cannot be read. `stop`, when given,
// is asked before each read from the kernel: true ends the reading there,
// false returned with errno ECANCELED.
using FolderEntryVisitor = void (*)(void *context, const char *name, std::size_t length, bool isFolder);
bool readFolderEntries(int folderFd, FolderEntryVisitor visit, void *context, const std::function<bool()> &stop = {});

// A large folder is read faster in parts, side by side: on ext4 the kernel
// spends most of a large folder's reading on its names' hashes, one core at
// a time. folderReadParts() says how many parts a folder is worth (1: read
// it with readFolderEntries); readFolderEntriesInParts() reads it in that
// many, one a thread, calling `visit` with contexts[i] for part i (so each
// part fills its own, and no two threads share one). Every entry comes in
// exactly one part. The folder's descriptor must stand at its start.
int folderReadParts(int folderFd);
bool readFolderEntriesInParts(int folderFd, int parts, FolderEntryVisitor visit, void *const *contexts,
                              const std::function<bool()> &stop = {});

// The same for a callable: readFolderEntries(fd, [&](const char *name, std::size_t n, bool isFolder) {...}).
template <typename Visit>
bool readFolderEntries(int folderFd, Visit &&visit, const std::function<bool()> &stop = {})
{
    return readFolderEntries(
        folderFd,
        [](void *context, const char *name, std::size_t length, bool isFolder) {
            (*static_cast<Visit *>(context))(name, length, isFolder);
        },
        &visit, stop);
}
