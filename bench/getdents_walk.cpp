// The floor for a search: a bare walk of a folder tree with getdents64 doing
// the search's job and nothing more: each folder opened relative to its
// parent, d_type trusted (a stat only for a link), links to folders followed
// with each folder entered once (its device and inode remembered), hidden
// names skipped, the image suffixes matched on the raw bytes without regard
// to case, each match's path printed. No sorting, no text decoding, no
// program around it.
//   getdents_walk TREE > list
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unordered_set>
#include <unistd.h>
#include <vector>

namespace {

const char *const kSuffixes[] = {".jpg", ".gif", ".bmp", ".dib", ".wmf", ".emf", ".ico", ".cur"};

bool matches(const char *name, std::size_t n)
{
    if (n < 4)
        return false;
    char tail[4];
    for (int i = 0; i < 4; ++i) {
        const char c = name[n - 4 + i];
        tail[i] = (c >= 'A' && c <= 'Z') ? char(c + 32) : c;
    }
    for (const char *s : kSuffixes)
        if (std::memcmp(tail, s, 4) == 0)
            return true;
    return false;
}

std::vector<char> buffer(256 * 1024);
std::unordered_set<std::string> entered;

void walk(int fd, std::string &path)
{
    struct stat self {};
    if (::fstat(fd, &self) != 0
        || !entered.insert(std::string(reinterpret_cast<const char *>(&self.st_dev), sizeof self.st_dev)
                           + std::string(reinterpret_cast<const char *>(&self.st_ino), sizeof self.st_ino))
                .second) {
        ::close(fd);
        return;
    }
    std::vector<std::string> subfolders;
    for (;;) {
        const ssize_t got = ::getdents64(fd, buffer.data(), buffer.size());
        if (got <= 0)
            break;
        for (ssize_t at = 0; at < got;) {
            const auto *e = reinterpret_cast<const dirent64 *>(buffer.data() + at);
            at += e->d_reclen;
            if (e->d_name[0] == '.')
                continue;
            const std::size_t n = std::strlen(e->d_name);
            unsigned char type = e->d_type;
            if (type == DT_LNK || type == DT_UNKNOWN) {
                struct stat st {};
                if (::fstatat(fd, e->d_name, &st, 0) != 0)
                    continue;
                type = S_ISDIR(st.st_mode) ? DT_DIR : (S_ISREG(st.st_mode) ? DT_REG : DT_UNKNOWN);
            }
            if (type == DT_DIR) {
                subfolders.emplace_back(e->d_name, n);
            } else if (type == DT_REG && matches(e->d_name, n)) {
                std::fwrite(path.data(), 1, path.size(), stdout);
                std::fputc('/', stdout);
                std::fwrite(e->d_name, 1, n, stdout);
                std::fputc('\n', stdout);
            }
        }
    }
    const std::size_t base = path.size();
    for (const std::string &name : subfolders) {
        const int child = ::openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (child < 0)
            continue;
        path += '/';
        path += name;
        walk(child, path);
        path.resize(base);
    }
    ::close(fd);
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: getdents_walk TREE\n");
        return 2;
    }
    static char out[1 << 16];
    std::setvbuf(stdout, out, _IOFBF, sizeof out);
    const int fd = ::open(argv[1], O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return 1;
    std::string path = argv[1];
    walk(fd, path);
    return 0;
}
