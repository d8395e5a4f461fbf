// Writes a long wave file for the playback benchmark.
#include "mediafixtures.h"

#include <QCoreApplication>
#include <QFile>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 2;
    QFile f(QString::fromLocal8Bit(argv[1]));
    return f.open(QIODevice::WriteOnly) && f.write(fixtures::wav(60000, 22050)) > 0 ? 0 : 1;
}
