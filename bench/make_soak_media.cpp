// Writes the soak benchmark's folder: pictures of every kind the program
// reads, the hostile ones among them, MIDI, wave and video files.
//   make_soak_media FOLDER
// Prints the hostile pictures' names, one a line, in the list's order.
//   make_soak_media --gif FILE
// Writes only the GIF of a 5000 x 5000 screen with forty 1 x 1 frames.
#include "mediafixtures.h"
#include "picturefixtures.h"

#include <QColor>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTextStream>

namespace {

bool write(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return !bytes.isEmpty() && f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Under a kilobyte: forty blue 1 x 1 frames, a tenth of a second each, on a
// screen of 5000 x 5000.
QByteArray hugeScreenGif()
{
    QByteArray screen = fixtures::gif(1, 1, QList<QColor>(40, Qt::blue));
    screen.replace(6, 4, QByteArray("\x88\x13\x88\x13", 4));
    return screen;
}

}  // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc == 3 && qstrcmp(argv[1], "--gif") == 0)
        return write(QString::fromLocal8Bit(argv[2]), hugeScreenGif()) ? 0 : 1;
    if (argc < 2)
        return 2;
    const QString folder = QString::fromLocal8Bit(argv[1]);
    if (!QDir().mkpath(folder))
        return 1;
    const auto at = [&](const char *name) { return folder + QLatin1Char('/') + QLatin1String(name); };
    bool ok = true;

    // Ordinary pictures of every kind, small.
    ok &= write(at("p01.jpg"), fixtures::jpeg(400, 150));
    ok &= write(at("p02.jpg"), fixtures::jpegRotated90(300, 200));
    ok &= write(at("p03.jpg"), fixtures::jpegWithThumbnail(640, 480, fixtures::solidJpeg(160, 120, Qt::green)));
    ok &= write(at("p04.bmp"), fixtures::bmp(300, 200));
    ok &= write(at("p05.bmp"), fixtures::os2Bmp(12, 8));
    ok &= write(at("p06.bmp"), fixtures::oneBitColourBmp());
    ok &= write(at("p07.dib"), fixtures::packedDib(200, 100));
    ok &= write(at("p08.gif"), fixtures::gif(200, 150, {Qt::red, Qt::green, Qt::blue, Qt::yellow}, 5));
    ok &= write(at("p09.ico"), fixtures::icon({16, 32, 48}));
    ok &= write(at("p10.cur"), fixtures::icon({32}, true));
    ok &= write(at("p11.wmf"), fixtures::placeableWmf());
    ok &= write(at("p12.wmf"), fixtures::textWmf());
    ok &= write(at("p13.emf"), fixtures::emf(fixtures::Shape::Ellipse));

    // Hostile pictures: more than a small machine has, or claims of it.
    {
        QImage big(8000, 6000, QImage::Format_RGB888);  // 144 MB of file, 192 MB of pixels
        big.fill(Qt::red);
        ok &= big.save(at("p20-bitmap-8000x6000.bmp"), "bmp");
    }
    {
        QFile sparse(at("p21-900mb-behind-a-jpeg-marker.jpg"));  // a hole after the marker
        ok &= sparse.open(QIODevice::WriteOnly) && sparse.write("\xFF\xD8\xFF", 3) == 3 && sparse.resize(qint64(900) << 20);
    }
    ok &= write(at("p22-jpeg-claiming-16384x16384.jpg"), fixtures::jpegClaiming(16384, 16384));
    ok &= write(at("p23-gif-screen-5000x5000.gif"), hugeScreenGif());
    ok &= write(at("p24-photo-6000x4000.jpg"), fixtures::jpeg(6000, 4000));

    // Sound: short, so that a file also ends now and then while the keys move.
    for (int i = 0; i < 12; ++i) {
        ok &= write(folder + QStringLiteral("/m%1.mid").arg(i, 2, 10, QLatin1Char('0')), fixtures::midi(4 + i));
        ok &= write(folder + QStringLiteral("/w%1.wav").arg(i, 2, 10, QLatin1Char('0')), fixtures::wav(1500 + 250 * i, 22050));
    }
    ok &= write(at("w12.wav"), fixtures::adpcmWav(folder, QStringLiteral("adpcm-tmp.wav"), 3));
    QFile::remove(at("adpcm-tmp.wav"));
    // Video of each container the program plays.
    for (const char *name : {"v1.avi", "v2.mpg", "v3.mov", "v4.avi"}) {
        const QByteArray clip = fixtures::video(folder, QStringLiteral("tmp-") + QLatin1String(name), 3);
        QFile::remove(folder + QStringLiteral("/tmp-") + QLatin1String(name));
        ok &= write(at(name), clip);
    }
    if (!ok)
        return 1;
    QTextStream out(stdout);
    for (const char *name : {"p20-bitmap-8000x6000.bmp", "p21-900mb-behind-a-jpeg-marker.jpg",
                             "p22-jpeg-claiming-16384x16384.jpg", "p23-gif-screen-5000x5000.gif", "p24-photo-6000x4000.jpg"})
        out << name << '\n';
    return 0;
}
