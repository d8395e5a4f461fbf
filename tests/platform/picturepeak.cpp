// Decodes one picture and reports the process's peak resident memory before
// and after, for tests that hold decoders to the memory budget. Run as its
// own process so that nothing else the test does counts.
//
//   picturepeak FILE WIDTH HEIGHT FRAMES
// WIDTH x HEIGHT is the target (0 0: the natural size); FRAMES more frames
// of an animation are drawn from its stream. Prints "ok peakBeforeKb
// peakAfterKb budgetKb": the budget as the process saw it before the load.
#include "platform/filepictureloader.h"
#include "platform/pictures/memorybudget.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>
#include <utility>

namespace {

qint64 peakKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 5)
        return 2;
    FilePictureLoader loader;
    // Qt's image plugins are loaded before the first measure.
    loader.probe({args[1], {}, 15});
    const qint64 budgetKb = pictureMemoryBudget() / 1024;
    const qint64 before = peakKb();
    Picture picture = loader.load({args[1], QSize(args[2].toInt(), args[3].toInt()), 15});
    // Frames are held as a window holds them: the one shown until the next
    // has come.
    QImage shown = std::exchange(picture.image, QImage());
    int frames = args[4].toInt();
    while (picture.animation && frames-- > 0) {
        QImage frame;
        int delay = 0;
        if (!picture.animation->next(&frame, &delay))
            break;
        shown = frame;
    }
    QTextStream(stdout) << (picture.ok ? 1 : 0) << ' ' << before << ' ' << peakKb() << ' ' << budgetKb << Qt::endl;
    return 0;
}
