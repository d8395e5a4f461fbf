// Decodes a large JPEG as the viewer (natural size) and the preview (the
// 87 x 87-pixel square) ask for it; prints median milliseconds of each.
#include "platform/pictures/picturedecoder.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

double medianMs(const QByteArray &bytes, QSize target, int repeats)
{
    std::vector<double> times;
    for (int i = 0; i < repeats; ++i) {
        QElapsedTimer t;
        t.start();
        const Picture p = decodePicture(bytes, {QString(), target, 15});
        times.push_back(t.nsecsElapsed() / 1e6);
        if (!p.ok) {
            std::fprintf(stderr, "decode failed: %s\n", qPrintable(p.error));
            return -1;
        }
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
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
    const QByteArray bytes = f.readAll();
    const int repeats = argc > 2 ? std::atoi(argv[2]) : 9;
    std::printf("natural %.2f\n", medianMs(bytes, {}, repeats));
    std::printf("preview %.2f\n", medianMs(bytes, {87, 87}, repeats));
    return 0;
}
