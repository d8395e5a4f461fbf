/*
 * Lists one folder's visible files and folders as two sorted lists of names. Entries are filtered
 * and sorted as raw bytes and decoded to text only at the end, so names that do not match are
 * never converted. A folder that cannot be opened gives the system's error text and leaves the
 * result's ok flag unset here.
 */
#include "core/directorylisting.h"

#include "core/nativepath.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

// Orders names without regard to ASCII case; other bytes compare by their unsigned value. "B"
// folds to 98 and "a" is 97, so "a.jpg" comes before "B.jpg". When one name begins the other, the
// shorter comes first.
int compareNames(const std::string &a, const std::string &b)
{
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]);
        unsigned char y = static_cast<unsigned char>(b[i]);
        if (x >= 'A' && x <= 'Z')
            x += 32;
        if (y >= 'A' && y <= 'Z')
            y += 32;
        if (x != y)
            return x < y ? -1 : 1;
    }
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    // Names that differ only in case are ordered by their bytes, "A.jpg" before "a.jpg", so the
    // result does not depend on the order readdir gave.
    return a.compare(b);
}

QStringList sortedAndDecoded(std::vector<std::string> &names)
{
    std::sort(names.begin(), names.end(),
              [](const std::string &a, const std::string &b) { return compareNames(a, b) < 0; });
    QStringList out;
    out.reserve(static_cast<qsizetype>(names.size()));
    // fromRawData() borrows the bytes without copying them, so `names` must stay unchanged during
    // this loop.
    for (const std::string &n : names)
        out.append(nativepath::fromNative(QByteArray::fromRawData(n.data(), static_cast<qsizetype>(n.size()))));
    return out;
}

}  // namespace

DirectoryListing listDirectory(const QString &folder, const PatternList &filePatterns, ListWhat what)
{
    DirectoryListing result;
    const QByteArray native = nativepath::toNative(folder);
    const int dirFd = ::open(native.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR *dir = dirFd >= 0 ? ::fdopendir(dirFd) : nullptr;
    if (!dir) {
        // Read before close(), which may overwrite errno. The descriptor is still ours to close
        // here, since only a successful fdopendir() takes it over; after that, closedir() closes
        // it.
        result.error = QString::fromLocal8Bit(std::strerror(errno));
        if (dirFd >= 0)
            ::close(dirFd);
        return result;
    }
    const bool wantFiles = static_cast<int>(what) & static_cast<int>(ListWhat::Files);
    const bool wantFolders = static_cast<int>(what) & static_cast<int>(ListWhat::Folders);
    std::vector<std::string> files;
    std::vector<std::string> folders;
    while (const dirent *entry = ::readdir(dir)) {
        const char *name = entry->d_name;
        if (name[0] == '.')
            continue;
        const std::size_t length = std::strlen(name);
        unsigned char type = entry->d_type;
        // Only a file that could be listed needs a look behind links and unknown types.
        if (type == DT_LNK || type == DT_UNKNOWN) {
            // Saves a stat for each name the patterns reject. When folders are wanted too, the
            // stat is needed, as a link with any name may lead to a folder.
            if (wantFiles && !wantFolders && !filePatterns.matchesNative(name, length))
                continue;
            struct stat st {};
            if (::fstatat(dirFd, name, &st, 0) != 0)
                continue;  // a dangling link lists as nothing
            // With flags 0, fstatat() follows links, so a link is listed as the kind of thing it
            // leads to. Sockets, devices and the like stay unknown and land in neither list.
            type = S_ISDIR(st.st_mode) ? DT_DIR : (S_ISREG(st.st_mode) ? DT_REG : DT_UNKNOWN);
        }
        if (type == DT_DIR) {
            if (wantFolders)
                folders.emplace_back(name, length);
        } else if (type == DT_REG) {
            if (wantFiles && filePatterns.matchesNative(name, length))
                files.emplace_back(name, length);
        }
    }
    ::closedir(dir);
    result.ok = true;
    result.files = sortedAndDecoded(files);
    result.folders = sortedAndDecoded(folders);
    return result;
}
