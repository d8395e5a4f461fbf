// The search's walk on its own, as a whole process: walks a folder tree for
// images as the search tab does and prints each found path, one a line, as
// bfs and fd do. bench/search.sh times it beside them, interleaved.
//   bench_search TREE > list
#include "core/mediakind.h"
#include "fs/nativepath.h"
#include "core/searchwalk.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: bench_search TREE\n");
        return 2;
    }
    static char out[1 << 16];
    std::setvbuf(stdout, out, _IOFBF, sizeof out);
    SearchWalk walk(QString::fromLocal8Bit(argv[1]), QString::fromLatin1(mediaKindInfo(MediaKind::Image).searchPattern));
    SearchWalk::Step steps;
    while (!walk.done()) {
        walk.step(steps);
        for (const QString &path : steps.found) {
            const QByteArray bytes = nativepath::toNative(path);
            std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stdout);
            std::fputc('\n', stdout);
        }
        steps.found.clear();
    }
    return 0;
}
