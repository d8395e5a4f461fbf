// One process's figures for bench/confinement.sh, which runs it confined and
// with TARNIVOX_UNCONFINED=1 in turn: the median milliseconds of a JPEG's
// preview (the 87 x 87 square) and of a metafile's preview, each decoded as
// the program decodes them, and the first metafile's, which includes
// starting the metafile helper (and its confining itself), and the hand-over
// of a job to a decoder thread and back (median and 90th percentile).
//   bench_confinement JPEG [REPEATS]
#include "picturefixtures.h"
#include "platform/pictures/decoderconfinement.h"
#include "platform/pictures/picturedecoder.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <sys/resource.h>
#include <vector>

namespace {

// Milliseconds of one decode; negative when it failed.
double decodeMs(const QByteArray &bytes, QSize target)
{
    QElapsedTimer t;
    t.start();
    const Picture p = decodePicture(bytes, {QString(), target, 15});
    const double ms = t.nsecsElapsed() / 1e6;
    if (!p.ok) {
        std::fprintf(stderr, "decode failed: %s\n", qPrintable(p.error));
        return -1;
    }
    return ms;
}

double processCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

long minorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

struct Figures {
    double wallMs = -1;  // median
    double cpuMs = -1;   // median of the process's processor time, all threads
    long faults = 0;     // median of the minor page faults
};

Figures medianFigures(const QByteArray &bytes, QSize target, int repeats)
{
    std::vector<double> times, cpu;
    std::vector<long> faults;
    for (int i = 0; i < repeats; ++i) {
        const double cpu0 = processCpuMs();
        const long faults0 = minorFaults();
        const double ms = decodeMs(bytes, target);
        if (ms < 0)
            return {};
        times.push_back(ms);
        cpu.push_back(processCpuMs() - cpu0);
        faults.push_back(minorFaults() - faults0);
    }
    std::sort(times.begin(), times.end());
    std::sort(cpu.begin(), cpu.end());
    std::sort(faults.begin(), faults.end());
    return {times[times.size() / 2], cpu[cpu.size() / 2], faults[faults.size() / 2]};
}

}  // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    if (argc < 2)
        return 2;
    QFile f(QString::fromLocal8Bit(argv[1]));
    if (!f.open(QIODevice::ReadOnly))
        return 1;
    const QByteArray jpeg = f.readAll();
    const int repeats = argc > 2 ? std::atoi(argv[2]) : 9;
    const QByteArray metafile = fixtures::placeableWmf(1000, fixtures::Shape::Ellipse);
    const QSize preview(87, 87);
    std::printf("metafile-first %.2f\n", decodeMs(metafile, preview));
    const Figures drawn = medianFigures(metafile, preview, repeats);
    std::printf("metafile-preview %.2f\n", drawn.wallMs);
    const Figures decoded = medianFigures(jpeg, preview, repeats);
    std::printf("jpeg-preview %.2f\n", decoded.wallMs);
    std::printf("jpeg-preview-cpu %.2f\n", decoded.cpuMs);
    std::printf("jpeg-preview-faults %ld\n", decoded.faults);
    // The hand-over alone: an empty job to a decoder thread and back.
    std::vector<double> handovers;
    for (int i = 0; i < 200; ++i) {
        QElapsedTimer t;
        t.start();
        runConfined([] {});
        handovers.push_back(t.nsecsElapsed() / 1e6);
    }
    std::sort(handovers.begin(), handovers.end());
    std::printf("handover %.3f\n", handovers[handovers.size() / 2]);
    std::printf("handover-p90 %.3f\n", handovers[handovers.size() * 9 / 10]);
    return 0;
}
