// Writes the fuzzers' seeds, one folder for each fuzz target: a small file
// of every picture kind, MIDI and WAV files, replies of the metafile helper.
#include "fs/keptlisting.h"
#include "mediafixtures.h"
#include "picturefixtures.h"
#include "platform/pictures/metafilewire.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <cstring>

namespace {

using Seeds = QList<QPair<const char *, QByteArray>>;

// Each entry's first half becomes a file name in the target's folder, so it must be unique there:
// a second use would overwrite the first file.
Seeds pictureSeeds()
{
    // The patched entries overwrite bytes in place with as many as they take out, so the file
    // keeps its size and later offsets stay put. The length passed to QByteArray is needed because
    // without it the text would end at its first zero byte: "\x8a\0\0\0" would give one byte
    // instead of four.
    return {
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
}

Seeds midiSeeds()
{
    // Serves as a seed and as the base of the two damaged ones, which patch a copy because
    // replace() changes its object. In a standard MIDI file the header's length is at 4, its six
    // bytes at 8, the track's mark at 14 and the track's length at 18.
    const QByteArray plain = fixtures::midi(4);
    return {
        {"a.mid", plain},
        {"tempo.mid", fixtures::midi(4, true)},
        {"smpte.mid", fixtures::smpteMidi(2)},
        {"smpte29.mid", fixtures::smpteMidi(2, 29, 40)},
        {"a.rmi", fixtures::rmi(2)},
        // Tracks said to be longer than the file, and a header longer than six bytes.
        {"long.mid", QByteArray(plain).replace(18, 4, QByteArray("\x7f\xff\xff\xff", 4))},
        {"header.mid", QByteArray(plain).replace(4, 4, QByteArray("\0\0\0\x10", 4))},
    };
}

Seeds wavSeeds()
{
    // A compressed sound: its length comes from its sample count ("fact").
    static const char adpcm[] = "RIFF\0\0\0\0WAVEfmt \x14\0\0\0\x02\0\x01\0\x40\x1f\0\0\x00\x10\0\0\x00\x01\x04\0\x02\0\xf4\x01"
                                "fact\x04\0\0\0\x40\x1f\0\0data\x00\x10\0\0";
    // sizeof counts the literal's closing zero, hence the - 1. The size of the "fmt " chunk is at
    // 16: 20 puts "fact" at 20 + 20 = 40. odd.wav says 19, so a reader gets to 40 only by rounding
    // the odd size up to an even one.
    return {
        {"pcm.wav", fixtures::wav(20)},
        {"adpcm.wav", QByteArray(adpcm, sizeof adpcm - 1)},
        {"odd.wav", QByteArray(adpcm, sizeof adpcm - 1).replace(16, 4, QByteArray("\x13\0\0\0", 4))},
    };
}

// The drawing is collected whole in a buffer of its own first, because writeFrame takes finished
// bytes.
QByteArray reply(const Picture &picture)
{
    QBuffer drawing;
    drawing.open(QIODevice::WriteOnly);
    writeDrawing(&drawing, picture);
    QBuffer framed;
    framed.open(QIODevice::WriteOnly);
    writeFrame(&framed, drawing.data());
    return framed.data();
}

Seeds metafileReplySeeds()
{
    Picture drawn;
    drawn.ok = true;
    drawn.image = QImage(3, 2, QImage::Format_ARGB32);
    // A QImage made from a size starts with undefined pixels; filling it keeps the seed the same
    // from run to run.
    drawn.image.fill(Qt::red);
    drawn.naturalPixels = {3, 2};
    // 15 twips to a pixel: 3 x 15 = 45 and 2 x 15 = 30.
    drawn.naturalTwips = {45, 30};
    Picture failed;
    failed.error = QStringLiteral("The metafile cannot be drawn.");
    const QByteArray whole = reply(drawn);
    return {
        {"drawn", whole},
        {"failed", reply(failed)},
        {"short", whole.left(whole.size() - 5)},
    };
}

// Kept for the folder and state the fuzz target asks for.
Seeds keptListingSeeds()
{
    // These numbers and "/pics" must stay equal to those in fuzz_keptlisting.cpp, which decodes
    // with them and encodes again to compare.
    const keptlisting::FolderState state{1, 2, 3, 4, 5, 6, 7};
    keptlisting::Entries entries;
    // strlen counts bytes, not characters: the last name is 9 bytes long for its 7 characters.
    for (const char *name : {"a.jpg", "B.GIF", "photo 2.jpg", "\xc3\xa9t\xc3\xa9.bmp"})
        entries.add(name, std::strlen(name), false);
    entries.add("sub", 3, true);
    const QByteArray whole = keptlisting::encode("/pics", state, entries);
    // The fuzz target rewrites the last eight bytes as the check, so cutting nine takes away a
    // byte of the content too.
    return {
        {"whole", whole},
        {"empty", keptlisting::encode("/pics", state, keptlisting::Entries())},
        {"short", whole.left(whole.size() - 9)},
    };
}

// Stops at the first file that cannot be written in full and leaves the earlier ones. A folder
// that could not be made shows when its first file fails to open.
bool write(const QDir &dir, const Seeds &seeds)
{
    QDir().mkpath(dir.path());
    for (const auto &[name, bytes] : seeds) {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            return false;
    }
    return true;
}

}  // namespace

int main(int argc, char *argv[])
{
    // Made before argc is looked at, since Qt takes its own options, such as -platform, out of the
    // arguments.
    QGuiApplication app(argc, argv);
    if (argc < 2)
        return 2;
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    // The && chain ends at the first folder that fails, and later ones are not written.
    const bool written = write(dir.filePath(QStringLiteral("pictures")), pictureSeeds())
                         && write(dir.filePath(QStringLiteral("midi")), midiSeeds())
                         && write(dir.filePath(QStringLiteral("wav")), wavSeeds())
                         && write(dir.filePath(QStringLiteral("metafilereply")), metafileReplySeeds())
                         && write(dir.filePath(QStringLiteral("keptlisting")), keptListingSeeds());
    return written ? 0 : 1;
}
