// Writes one small file of every picture kind into a folder: the fuzzer's seeds.
#include "picturefixtures.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    if (argc < 2)
        return 2;
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    QDir().mkpath(dir.path());
    const QList<QPair<const char *, QByteArray>> seeds{
        {"a.bmp", fixtures::bmp(9, 5)},
        {"a.dib", fixtures::packedDib(7, 3)},
        {"a.jpg", fixtures::jpeg(16, 8)},
        {"r.jpg", fixtures::jpegRotated90(16, 8)},
        {"a.gif", fixtures::gif(6, 4, {Qt::red, Qt::blue})},
        {"a.ico", fixtures::icon({16, 32})},
        {"a.cur", fixtures::icon({16}, true)},
        {"p.wmf", fixtures::placeableWmf()},
        {"n.wmf", fixtures::plainWmf()},
        {"a.emf", fixtures::emf()},
        // Once found: a description said to lie past the header record.
        {"d.emf", fixtures::emf().replace(64, 4, QByteArray("\x8a\0\0\0", 4))},
        // Once found: a header promising a record longer than the file.
        {"r.wmf", fixtures::plainWmf().replace(12, 4, QByteArray("\xff\xff\xff\x7f", 4))},
    };
    for (const auto &[name, bytes] : seeds) {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            return 1;
    }
    return 0;
}
