#include "fs/folderentries_posix.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <vector>

namespace {

// One buffer a thread: a folder of a hundred thousand names is read in a few
// dozen calls instead of the thousands that readdir's 32 KB take.
constexpr std::size_t kBufferBytes = 256 * 1024;

}  // namespace

bool readFolderEntries(int folderFd, FolderEntryVisitor visit, void *context, const std::function<bool()> &stop)
{
    thread_local std::vector<char> buffer(kBufferBytes);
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
