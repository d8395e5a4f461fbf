/*
 * Opens a folder as a POSIX descriptor held in handle, which read lists from and subfolders open
 * relative to, until release closes it. A successful open must come before read.
 */
#include "core/searchfolder.h"

#include "fs/folderentries_posix.h"
#include "fs/nameorder.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString reason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

}  // namespace

bool SearchFolder::open(const SearchFolder *parent, const std::string &name, QString &error)
{
    release();
    constexpr int kFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
    if (parent) {
        path = parent->path;
        // A parent of "/" gives "/usr", not "//usr". The full path is built even for a relative
        // open, because subfolders need it once this handle is closed.
        if (path.empty() || path.back() != '/')
            path += '/';
        path += name;
    } else {
        path = name;
    }
    // Relative to the parent: the kernel does not walk the whole path again.
    handle = parent && parent->handle >= 0 ? ::openat(parent->handle, name.c_str(), kFlags)
                                           : ::open(path.c_str(), kFlags);
    struct stat st {};
    if (handle < 0 || ::fstat(handle, &st) != 0) {
        // Taken before release, whose close may overwrite errno.
        error = reason(errno);
        release();
        return false;
    }
    // The open follows links, so a link and its target get the same pair.
    identity = FolderIdentity{std::uint64_t(st.st_dev), std::uint64_t(st.st_ino), {}};
    return true;
}

bool SearchFolder::read(const PatternList &filePatterns, QString &error)
{
    folders.clear();
    files.clear();
    const bool ok = readFolderEntries(handle, [&](const char *name, std::size_t length, bool isFolder) {
        if (isFolder)
            folders.emplace_back(name, length);
        else if (filePatterns.matchesNative(name, length))  // on the bytes: a name is decoded only when found
            files.emplace_back(name, length);
    });
    if (!ok) {
        error = reason(errno);
        return false;
    }
    sortNativeNames(folders);
    sortNativeNames(files);
    return true;
}

void SearchFolder::release()
{
    if (handle >= 0)
        ::close(handle);
    // A second release, such as the destructor's, then cannot close a descriptor number that has
    // been reused.
    handle = -1;
}
