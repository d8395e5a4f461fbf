#include "fs/folderentries_posix.h"

#include "fs/usablecores.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/vfs.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// One buffer a thread: a folder of a hundred thousand names is read in a few
// dozen calls instead of the thousands that readdir's 32 KB take.
constexpr std::size_t kBufferBytes = 256 * 1024;

// Where a folder's entries stand for lseek and d_off: on ext4's indexed
// folders a position is the name's hash, from 0 up to this end (the kernel's
// 64-bit hash cookies); elsewhere the positions are other numbers, but they
// grow as the folder is read.
constexpr std::uint64_t kPositionsEnd = 0x7fffffffffffffffULL;
// A range without end: the reading goes on to the folder's end, whatever its positions.
constexpr std::uint64_t kNoEnd = UINT64_MAX;
constexpr long kExt4Magic = 0xEF53;
// Smaller folders are read at once: a part's thread would cost more than it saves.
constexpr off_t kSmallestPartedFolderBytes = 512 * 1024;
constexpr int kMostParts = 4;

// Reads the entries whose own position is at least `from` (where the folder
// stands) and below `to`. An entry's own position is the d_off of the one
// before it; the first stands where the folder was sought to. A range that
// ends at kNoEnd reads on to the folder's end.
bool readRange(int folderFd, std::uint64_t from, std::uint64_t to, FolderEntryVisitor visit, void *context,
               const std::function<bool()> &stop)
{
    thread_local std::vector<char> buffer(kBufferBytes);
    std::uint64_t position = from;
    for (;;) {
        if (stop && stop()) {
            errno = ECANCELED;
            return false;
        }
        const ssize_t got = ::getdents64(folderFd, buffer.data(), buffer.size());
        if (got < 0)
            return false;
        if (got == 0)
            return true;
        for (ssize_t at = 0; at < got;) {
            const auto *entry = reinterpret_cast<const dirent64 *>(buffer.data() + at);
            at += entry->d_reclen;
            if (to != kNoEnd && position >= to)
                return true;
            position = static_cast<std::uint64_t>(entry->d_off);
            const char *name = entry->d_name;
            if (name[0] == '.')
                continue;
            unsigned char type = entry->d_type;
            if (type == DT_LNK || type == DT_UNKNOWN) {
                struct stat st {};
                if (::fstatat(folderFd, name, &st, 0) != 0)
                    continue;  // a dangling link lists as nothing
                type = S_ISDIR(st.st_mode) ? DT_DIR : (S_ISREG(st.st_mode) ? DT_REG : DT_UNKNOWN);
            }
            if (type == DT_DIR || type == DT_REG)
                visit(context, name, std::strlen(name), type == DT_DIR);
        }
    }
}

// How many parts a folder is read in: one unless it is large, on ext4 (whose
// positions are hashes, spread evenly over their range), and there are cores
// to read the parts on beside one left to the window's thread. At start the
// window is built while its folder is read: on two cores, two parts took the
// window's core and its first frame came 15 ms later.
int partsFor(int folderFd)
{
    struct stat st {};
    struct statfs fs {};
    if (::fstat(folderFd, &st) != 0 || st.st_size < kSmallestPartedFolderBytes || ::fstatfs(folderFd, &fs) != 0
        || fs.f_type != kExt4Magic)
        return 1;
    return std::clamp(usableCores() - 1, 1, kMostParts);
}

}  // namespace

bool readFolderEntries(int folderFd, FolderEntryVisitor visit, void *context, const std::function<bool()> &stop)
{
    return readRange(folderFd, 0, kNoEnd, visit, context, stop);
}

int folderReadParts(int folderFd) { return partsFor(folderFd); }

bool readFolderEntriesInParts(int folderFd, int parts, FolderEntryVisitor visit, void *const *contexts,
                              const std::function<bool()> &stop)
{
    // Each part reads through a descriptor of its own, sought to where its
    // range begins; one that cannot be had leaves the whole folder to one
    // reading, so that no range is ever left out. The first part reads
    // through the folder's own descriptor from where it stands, its start.
    if (parts <= 1)
        return readRange(folderFd, 0, kNoEnd, visit, contexts[0], stop);
    std::vector<int> fds{folderFd};
    const std::uint64_t step = kPositionsEnd / static_cast<std::uint64_t>(parts);
    for (int i = 1; i < parts; ++i) {
        const int fd = ::openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        const auto from = static_cast<off_t>(step * static_cast<std::uint64_t>(i));
        if (fd < 0 || ::lseek(fd, from, SEEK_SET) != from) {
            if (fd >= 0)
                ::close(fd);
            break;
        }
        fds.push_back(fd);
    }
    const auto closeOwn = [&fds] {
        for (std::size_t i = 1; i < fds.size(); ++i)
            ::close(fds[i]);
    };
    if (static_cast<int>(fds.size()) < parts) {
        closeOwn();
        return readRange(folderFd, 0, kNoEnd, visit, contexts[0], stop);
    }
    std::vector<int> errors(static_cast<std::size_t>(parts), 0);
    const auto readPart = [&](int i) {
        const std::uint64_t from = step * static_cast<std::uint64_t>(i);
        const std::uint64_t to = i + 1 == parts ? kNoEnd : from + step;
        if (!readRange(fds[static_cast<std::size_t>(i)], from, to, visit, contexts[i], stop))
            errors[static_cast<std::size_t>(i)] = errno;
    };
    std::vector<std::thread> threads;
    threads.reserve(static_cast<std::size_t>(parts));
    std::vector<int> unstarted;  // parts no thread could be started for (a limit on threads): read here
    unstarted.reserve(static_cast<std::size_t>(parts));
    for (int i = 1; i < parts; ++i) {
        try {
            threads.emplace_back(readPart, i);
        } catch (const std::system_error &) {
            unstarted.push_back(i);
        }
    }
    readPart(0);
    for (const int i : unstarted)
        readPart(i);
    for (std::thread &t : threads)
        t.join();
    closeOwn();
    for (const int error : errors)
        if (error != 0) {
            errno = error;
            return false;
        }
    return true;
}

