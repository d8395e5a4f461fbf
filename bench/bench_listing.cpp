// Lists a large folder filtered by the image patterns, as the Image tab's
// file list does, and compares it with a bare readdir + suffix match + sort
// loop over the same folder in the same run.
#include "core/filelistmodel.h"
#include "core/mediakind.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <string>
#include <strings.h>
#include <vector>

namespace {

// Reads, filters and sorts in one pass and returns how many names matched, or 0 if the folder
// cannot be opened. Only entries reported as regular files count: links and entries of unknown
// type are passed over without a stat.
std::size_t bareLoop(const char *folder)
{
    static const char *const endings[] = {".jpg", ".gif", ".bmp", ".dib", ".wmf", ".emf", ".ico", ".cur"};
    std::vector<std::string> names;
    DIR *dir = opendir(folder);
    if (!dir)
        return 0;
    while (const dirent *e = readdir(dir)) {
        // Every ending is four bytes long, so only the last four bytes of a name are compared. For
        // "photo.JPG", n is 9 and the comparison starts at index 5, at ".JPG", which matches
        // whatever its case. The n < 4 test keeps that start from falling before the name.
        const std::size_t n = std::strlen(e->d_name);
        if (e->d_name[0] == '.' || n < 4 || e->d_type != DT_REG)
            continue;
        for (const char *ending : endings) {
            if (strcasecmp(e->d_name + n - 4, ending) == 0) {
                names.emplace_back(e->d_name, n);
                break;
            }
        }
    }
    closedir(dir);
    std::sort(names.begin(), names.end(),
              [](const std::string &a, const std::string &b) { return strcasecmp(a.c_str(), b.c_str()) < 0; });
    return names.size();
}

// Marks the folder changed, so a listing cannot come from a cache.
void touch(const char *folder) { ::utimensat(AT_FDCWD, folder, nullptr, 0); }

// Runs the job `repeats` times and returns the median in milliseconds. A null `folder` leaves the
// folder untouched between runs, which is how the unchanged case is timed. The touch comes before
// the clock starts, so its cost is not counted.
template <typename F>
double medianMs(F &&run, int repeats, const char *folder)
{
    std::vector<double> times;
    for (int i = 0; i < repeats; ++i) {
        if (folder)
            touch(folder);
        QElapsedTimer t;
        t.start();
        run();
        times.push_back(t.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    // With 15 repeats this is index 7, the eighth smallest; an even number takes the upper of the
    // two middle times.
    return times[times.size() / 2];
}

}  // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FOLDER [REPEATS]\n", argv[0]);
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const int repeats = argc > 2 ? std::atoi(argv[2]) : 15;
    std::size_t bareCount = 0;
    int ourCount = 0;
    FileListModel list;
    list.setPattern(QString::fromLatin1(mediaKindInfo(MediaKind::Image).listPattern));
    bareLoop(argv[1]);  // warm the cache
    const double bare = medianMs([&] { bareCount = bareLoop(argv[1]); }, repeats, argv[1]);
    // The same path is set each time, so the touch before each run is what makes the folder count
    // as changed.
    const double ours = medianMs([&] { list.setPath(folder); ourCount = list.count(); }, repeats, argv[1]);
    const double cached = medianMs([&] { list.setPath(folder); }, repeats, nullptr);
    std::printf("listing %s: %d images\n", argv[1], ourCount);
    std::printf("  bare readdir+match+sort  %8.2f ms (%zu)\n", bare, bareCount);
    std::printf("  Tarnivox file list       %8.2f ms\n", ours);
    std::printf("  ratio                    %8.2fx (goal: at most 1.5x)\n", ours / bare);
    std::printf("  again, folder unchanged  %8.2f ms (the other tabs at start)\n", cached);
    return 0;
}
