// Walks a folder tree for one kind as the search tab does, found entries
// going into a list model as they do in the window, and prints the median
// time and the count. bench/search.sh runs bfs and fd over the same tree.
#include "core/listboxmodel.h"
#include "core/mediakind.h"
#include "core/searchwalk.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_search TREE [RUNS]\n");
        return 2;
    }
    const QString tree = QString::fromLocal8Bit(argv[1]);
    const int runs = argc > 2 ? std::atoi(argv[2]) : 5;
    std::vector<double> times;
    int count = 0;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer clock;
        clock.start();
        ListBoxModel found;
        SearchWalk walk(tree, QString::fromLatin1(mediaKindInfo(MediaKind::Image).searchPattern));
        while (!walk.done())
            found.addItems(walk.step().found);
        times.push_back(clock.nsecsElapsed() / 1e6);
        count = found.count();
    }
    std::sort(times.begin(), times.end());
    std::printf("walk %.1f %d\n", times[times.size() / 2], count);
    return 0;
}
