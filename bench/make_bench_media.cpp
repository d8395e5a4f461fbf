// Writes a long wave file, and a long MIDI file if a second name is given,
// for the playback benchmarks.
#include "mediafixtures.h"

#include <QCoreApplication>
#include <QFile>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 2;
    QFile f(QString::fromLocal8Bit(argv[1]));
    if (!f.open(QIODevice::WriteOnly) || f.write(fixtures::wav(60000, 22050)) <= 0)
        return 1;
    if (argc < 3)
        return 0;
    QFile midi(QString::fromLocal8Bit(argv[2]));
    return midi.open(QIODevice::WriteOnly) && midi.write(fixtures::midi(240)) > 0 ? 0 : 1;
}
