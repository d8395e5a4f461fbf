// A large copy through the program's own routine (the transfer that Copy
// File starts, with its progress window showing) against cp, in turns, in
// the same run; and the longest time the window's event loop went without
// handling an event meanwhile.
//
//   bench_copy SOURCE DESTINATION_FOLDER [ROUNDS]
#include "fs/filetransfer.h"
#include "ui/transferprogress.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Seconds that cp takes for the same copy.
double timeCp(const QByteArray &source, const QByteArray &target)
{
    QElapsedTimer clock;
    clock.start();
    pid_t pid = 0;
    const char *argv[] = {"cp", source.constData(), target.constData(), nullptr};
    if (posix_spawnp(&pid, "cp", nullptr, nullptr, const_cast<char **>(argv), environ) != 0)
        return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return clock.nsecsElapsed() / 1e9;
}

struct Ours {
    double seconds = 0;
    double longestStallMs = 0;
    bool ok = false;
};

// The transfer on its thread, the progress window updated as the program
// updates it, and a precise 5 ms timer whose late ticks are the stalls.
Ours timeOurs(const QString &source, const QString &target)
{
    TransferProgress window;
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    window.setText(QStringLiteral("Copying into the benchmark's folder"));
    window.show();
    FileTransfer transfer(FileTransfer::Mode::Copy, source, target);
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &window, [&] { window.setProgress(transfer.copied(), transfer.total()); });
    poll.start(100);
    QElapsedTimer tick;
    qint64 longest = 0;
    QTimer probe;
    probe.setTimerType(Qt::PreciseTimer);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        longest = std::max(longest, tick.nsecsElapsed());
        tick.restart();
    });
    QEventLoop loop;
    QObject::connect(&transfer, &FileTransfer::finished, &loop, &QEventLoop::quit);
    QElapsedTimer clock;
    clock.start();
    tick.start();
    probe.start(5);
    transfer.start();
    loop.exec();
    Ours ours;
    ours.seconds = clock.nsecsElapsed() / 1e9;
    ours.longestStallMs = std::max(0.0, longest / 1e6 - 5);
    ours.ok = transfer.result().ok;
    return ours;
}

}  // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: bench_copy SOURCE DESTINATION_FOLDER [ROUNDS]\n");
        return 2;
    }
    const QString source = QFile::decodeName(argv[1]);
    const QString folder = QFile::decodeName(argv[2]);
    const int rounds = argc > 3 ? std::atoi(argv[3]) : 5;
    const QString cpTarget = folder + QStringLiteral("/by-cp.bin");
    const QString ourTarget = folder + QStringLiteral("/by-tarnivox.bin");
    std::vector<double> cp, ours, stalls;
    timeCp(QFile::encodeName(source), QFile::encodeName(cpTarget));  // warms the source into the cache
    QFile::remove(cpTarget);
    ::sync();
    for (int i = 0; i < rounds; ++i) {
        // Each copy starts with no other copy's writes pending.
        cp.push_back(timeCp(QFile::encodeName(source), QFile::encodeName(cpTarget)));
        QFile::remove(cpTarget);
        ::sync();
        const Ours o = timeOurs(source, ourTarget);
        if (!o.ok) {
            std::fprintf(stderr, "the copy failed\n");
            return 1;
        }
        ours.push_back(o.seconds);
        stalls.push_back(o.longestStallMs);
        QFile::remove(ourTarget);
        ::sync();
    }
    const double c = median(cp);
    const double o = median(ours);
    std::printf("cp              median %7.3f s over %d rounds\n", c, rounds);
    std::printf("tarnivox        median %7.3f s  (%.2fx cp; target <= 1.2x)\n", o, c > 0 ? o / c : 0);
    std::printf("window stalled  at most %6.1f ms during a copy (worst of all rounds; target < 50 ms)\n",
                *std::max_element(stalls.begin(), stalls.end()));
    return 0;
}
