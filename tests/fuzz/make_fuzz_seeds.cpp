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
        {"e.wmf", fixtures::placeableWmf(1000, fixtures::Shape::Ellipse)},
        {"rr.wmf", fixtures::plainWmf(false, fixtures::Shape::RoundedRectangle)},
        {"e.emf", fixtures::emf(fixtures::Shape::RoundedRectangle)},
        {"os2.bmp", fixtures::os2Bmp(12, 8, 6, 4)},
        {"os2v2.bmp", fixtures::os2Bmp(64, 24, 6, 4)},
        {"mono.bmp", fixtures::oneBitColourBmp(9, 4)},
        {"t.jpg", fixtures::jpegWithThumbnail(32, 24, fixtures::solidJpeg(16, 12, Qt::green))},
        // Size and count fields that claim far more than the bytes hold.
        {"huge.jpg", fixtures::jpegClaiming(16384, 16384)},
        {"huge.bmp", fixtures::bmpClaiming(8000, 6000)},
        {"huge-os2.bmp", fixtures::os2Bmp(12, 24, 6, 4).replace(18, 4, QByteArray("\xff\x7f\xff\x7f", 4))},
        {"screen.gif", fixtures::gif(2, 2, QList<QColor>(40, Qt::red)).replace(6, 4, QByteArray("\x88\x13\x88\x13", 4))},
        {"frame.gif", fixtures::gif(2, 2, {Qt::red, Qt::blue}).replace(0x2C + 5, 4, QByteArray("\xff\xff\xff\xff", 4))},
        {"many.dib", fixtures::packedDib(7, 3).replace(32, 4, QByteArray("\xff\xff\x00\x00", 4))},
        {"icon.ico", fixtures::icon({16}).replace(4, 2, QByteArray("\xff\xff", 2))},
        {"window.wmf", fixtures::plainWmf().replace(18 + 6 + 8, 4, QByteArray("\xff\x7f\xff\x7f", 4))},
    };
    for (const auto &[name, bytes] : seeds) {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            return 1;
    }
    return 0;
}
