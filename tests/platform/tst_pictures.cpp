#include "platform/filepictureloader.h"
#include "platform/pictures/metafilewire.h"
#include "picturefixtures.h"
#include "sandbox.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QSet>
#include <QFile>
#include <QImageReader>
#include <QProcess>
#include <QTest>
#include <algorithm>
#include <atomic>

namespace {

// The sandbox object ends with this call, so an animation in the returned picture is stepped only
// after it is gone. An invalid target, the default, asks for the natural size. The 15 is the
// number of twips to a pixel, which is why a picture 100 pixels wide is expected to be 1500 twips
// wide.
Picture loadBytes(const QByteArray &bytes, const char *name, QSize target = {})
{
    Sandbox box;
    if (!box.writeBytes(name, bytes))
        return {};
    return FilePictureLoader().load({box.file(QString::fromLatin1(name)), target, 15});
}

// The colour tests take ranges, not exact values, because JPEG coding and scaling shift colours a
// little. Red also has to be nearly opaque, so a see-through pixel of a metafile's background does
// not pass for a drawn one.
bool isRed(QRgb c) { return qRed(c) > 200 && qGreen(c) < 60 && qBlue(c) < 60 && qAlpha(c) > 200; }
bool isBlue(QRgb c) { return qBlue(c) > 200 && qRed(c) < 60 && qGreen(c) < 60; }
bool isGreen(QRgb c) { return qGreen(c) > 200 && qRed(c) < 60 && qBlue(c) < 60; }

// The file name has no extension, so the kind can be told from the content alone.
Picture probeBytes(const QByteArray &bytes)
{
    Sandbox box;
    if (!box.writeBytes("probed", bytes))
        return {};
    return FilePictureLoader().probe({box.file(QStringLiteral("probed")), {}, 15});
}

// A JPEG made `size` bytes long by a comment after its first marker.
QByteArray padded(const QByteArray &jpeg, int size)
{
    // `comment` is the length of the whole segment: two marker bytes, two length bytes, then
    // blanks. A JPEG stores the length without the marker, hence the minus 2. Padding 600 bytes to
    // 1536 gives 936, stored as 934 (0x03 0xA6) and followed by 932 blanks. Four is the smallest
    // possible segment, so a file already long enough still grows by 4 bytes. The length field has
    // 16 bits, which limits one segment to 65537 bytes.
    const int comment = std::max(4, size - int(jpeg.size()));
    QByteArray segment("\xFF\xFE", 2);
    segment.append(char(((comment - 2) >> 8) & 0xFF));
    segment.append(char((comment - 2) & 0xFF));
    segment.append(QByteArray(comment - 4, ' '));
    // The first two bytes are the start marker, which has to stay in front of everything else.
    return jpeg.left(2) + segment + jpeg.mid(2);
}

// The share of pixels where one picture is red and the other is not.
double redMismatch(const QImage &a, const QImage &b)
{
    // The loop runs over the first picture's size, so the second must be at least as large, and
    // the first must not be empty. Two pictures of 200 x 100 that disagree at 400 pixels give 400
    // / 20000 = 0.02.
    qint64 differ = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            differ += isRed(a.pixel(x, y)) != isRed(b.pixel(x, y));
    return double(differ) / (qint64(a.width()) * a.height());
}

}  // namespace

class TestPictures : public QObject {
    Q_OBJECT
private slots:
    // Every kind loads at its natural size, under its own name and under a wrong one.
    void everyKindByContent_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QSize>("pixels");
        QTest::addColumn<QSizeF>("twips");
        // The twips column is the pixel column times 15, here 100 x 15 = 1500 and 50 x 15 = 750.
        QTest::newRow("bmp") << fixtures::bmp(100, 50) << QSize(100, 50) << QSizeF(1500, 750);
        QTest::newRow("dib") << fixtures::packedDib(60, 30) << QSize(60, 30) << QSizeF(900, 450);
        QTest::newRow("jpeg") << fixtures::jpeg(300, 220) << QSize(300, 220) << QSizeF(4500, 3300);
        QTest::newRow("gif") << fixtures::gif(40, 20, {Qt::red}) << QSize(40, 20) << QSizeF(600, 300);
        // The largest image stands in the middle of the list, so a loader that took the first or
        // the last one would fail this row.
        QTest::newRow("ico: the largest") << fixtures::icon({16, 48, 32}) << QSize(48, 48) << QSizeF(720, 720);
        QTest::newRow("cur") << fixtures::icon({32}, true) << QSize(32, 32) << QSizeF(480, 480);
        // 1440 twips are an inch, so both metafiles are one inch wide and come out at 96 pixels.
        QTest::newRow("placeable wmf") << fixtures::placeableWmf() << QSize(96, 48) << QSizeF(1440, 720);
        QTest::newRow("emf") << fixtures::emf() << QSize(96, 48) << QSizeF(1440, 720);
    }
    void everyKindByContent()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QSize, pixels);
        QFETCH(QSizeF, twips);
        for (const char *name : {"picture.jpg", "picture.gif", "no-extension"}) {
            const Picture p = loadBytes(bytes, name);
            QVERIFY2(p.ok, qPrintable(p.error));
            QCOMPARE(p.naturalPixels, pixels);
            QCOMPARE(p.image.size(), pixels);
            QCOMPARE(p.naturalTwips, twips);
        }
        // The header alone tells the same size.
        Sandbox box;
        QVERIFY(box.writeBytes("probed", bytes));
        const Picture probed = FilePictureLoader().probe({box.file(QStringLiteral("probed")), {}, 15});
        QVERIFY2(probed.ok, qPrintable(probed.error));
        QCOMPARE(probed.naturalPixels, pixels);
        QCOMPARE(probed.naturalTwips, twips);
        // A probe must answer without handing back pixels, even for the kinds whose size is hard
        // to find.
        QVERIFY(probed.image.isNull());
    }

    // A plain metafile lacks the leading header that gives a placeable one its frame. Its size has
    // to come from the window it sets or, failing that, from the extent of what it draws.
    void plainWmfHasASize_data()
    {
        QTest::addColumn<bool>("withWindow");
        QTest::newRow("from its window") << true;
        QTest::newRow("from its drawing") << false;
    }
    void plainWmfHasASize()
    {
        QFETCH(bool, withWindow);
        const Picture p = loadBytes(fixtures::plainWmf(withWindow), "a.wmf");
        QVERIFY2(p.ok, qPrintable(p.error));
        QVERIFY(!p.image.isNull());
        // Only the shape is checked here; plainWmfUnitsArePixels checks the numbers.
        QVERIFY(p.naturalTwips.width() > p.naturalTwips.height());
        Sandbox box;
        QVERIFY(box.writeBytes("probed", fixtures::plainWmf(withWindow)));
        const Picture probed = FilePictureLoader().probe({box.file(QStringLiteral("probed")), {}, 15});
        QVERIFY2(probed.ok, qPrintable(probed.error));
        // Both routes must arrive at one size, or room laid out from a probe would not fit the
        // picture loaded later.
        QCOMPARE(probed.naturalTwips, p.naturalTwips);
        QVERIFY(probed.image.isNull());
    }

    // Text is drawn with the system's fonts, which the helper may read
    // however closely it is confined.
    void metafileTextIsDrawn()
    {
        const Picture p = loadBytes(fixtures::textWmf(), "text.wmf", QSize(480, 240));
        QVERIFY2(p.ok, qPrintable(p.error));
        // Dark pixels are counted over the whole image because the glyphs, and so their positions,
        // depend on the fonts installed. The alpha test matters: a fully transparent pixel can
        // have a grey value of 0 and would otherwise count as ink.
        int dark = 0;
        for (int y = 0; y < p.image.height(); ++y)
            for (int x = 0; x < p.image.width(); ++x)
                dark += qGray(p.image.pixel(x, y)) < 64 && qAlpha(p.image.pixel(x, y)) > 200;
        QVERIFY2(dark > 40, qPrintable(QStringLiteral("%1 dark pixels").arg(dark)));
    }

    // A tiny file may claim a frame of tens of thousands of pixels: it is
    // drawn within a bound, its shape kept, and reported at its own size.
    void aHugeMetafileFrameIsDrawnWithinABound()
    {
        const Picture p = loadBytes(fixtures::placeableWmf(10), "huge.wmf");  // 100 x 50 inches
        QVERIFY2(p.ok, qPrintable(p.error));
        // The natural size is 100 inches x 96 = 9600 pixels, not the size drawn. 9600 x 4800 is
        // about 46 million pixels, well over the bound of 16777216 below, so the image has to be
        // smaller: at this shape, about 5792 x 2896 at most.
        QCOMPARE(p.naturalPixels, QSize(9600, 4800));
        QVERIFY(qint64(p.image.width()) * p.image.height() <= 16 * 1024 * 1024);
        // The frame is twice as wide as high; one pixel of leeway covers the rounding of each
        // side.
        QVERIFY(qAbs(p.image.width() - 2 * p.image.height()) <= 1);
    }

    // The metafile libraries leak what they draw into; drawing many large
    // metafiles must cost the program nothing that stays.
    void metafilesLeaveNoMemoryBehind()
    {
        QFile statm(QStringLiteral("/proc/self/statm"));
        if (!statm.exists())
            QSKIP("This system does not tell a process its own size.");
        // The second field of statm is the resident size in pages, taken here as 4096 bytes each:
        // 25600 pages make 100 MB. The file is opened anew for each reading, so the second figure
        // is a fresh one.
        const auto residentMb = [&statm] {
            statm.open(QIODevice::ReadOnly);
            const qint64 pages = statm.readAll().split(' ').value(1).toLongLong();
            statm.close();
            return pages * 4096 / (1024 * 1024);
        };
        const QByteArray wmf = fixtures::placeableWmf(10);  // drawn at 16 megapixels: 64 MB each
        // This first drawing comes before the measurement, so that what is set up once and kept
        // does not count as a leak.
        loadBytes(wmf, "huge.wmf");
        const qint64 before = residentMb();
        for (int i = 0; i < 4; ++i)
            QVERIFY(loadBytes(wmf, "huge.wmf").ok);
        // Four drawings of 64 MB left behind would add 256 MB, twice the limit. The slack below it
        // allows for memory the allocator keeps for reuse.
        QVERIFY2(residentMb() - before < 128, qPrintable(QString::number(residentMb() - before)));
    }

    // The helper's reply is read into an image only when it holds exactly
    // the pixels its header announces.
    void drawingsTravelWhole_data()
    {
        // `cut` is the number of bytes taken off the end of the message and `extra` is what is
        // then added to it.
        QTest::addColumn<int>("cut");
        QTest::addColumn<QByteArray>("extra");
        QTest::addColumn<bool>("ok");
        QTest::newRow("whole") << 0 << QByteArray() << true;
        QTest::newRow("one byte short") << 1 << QByteArray() << false;
        // An image of 20 x 10 pixels at 4 bytes each is 800 bytes, so cutting 800 removes the
        // pixels and leaves what was written before them.
        QTest::newRow("header only") << 20 * 10 * 4 << QByteArray() << false;
        QTest::newRow("padded") << 0 << QByteArray("x") << false;
    }
    void drawingsTravelWhole()
    {
        QFETCH(int, cut);
        QFETCH(QByteArray, extra);
        QFETCH(bool, ok);
        Picture sent;
        sent.ok = true;
        sent.naturalPixels = QSize(20, 10);
        sent.naturalTwips = QSizeF(300, 150);
        sent.image = QImage(20, 10, QImage::Format_ARGB32);
        sent.image.fill(Qt::red);
        QBuffer wire;
        wire.open(QIODevice::ReadWrite);
        QVERIFY(writeDrawing(&wire, sent));
        // This is a copy, so the message can be damaged without touching the buffer it was written
        // to.
        QByteArray bytes = wire.data();
        bytes.chop(cut);
        bytes += extra;
        // The buffer reads from `bytes` itself and keeps only a pointer to it, so `bytes` must
        // stay alive and unchanged until readDrawing is done.
        QBuffer received(&bytes);
        received.open(QIODevice::ReadOnly);
        const std::optional<Picture> got = readDrawing(&received);
        // A message of the wrong length gives an empty optional, not a partly filled picture;
        // `got` may be dereferenced only in the branch below.
        QCOMPARE(got.has_value(), ok);
        if (ok) {
            QCOMPARE(got->image, sent.image);
            QCOMPARE(got->naturalTwips, sent.naturalTwips);
        }
    }

    // One helper draws metafile after metafile; it is started afresh only
    // when it is gone.
    void oneHelperDrawsEveryMetafile()
    {
        if (!QFile::exists(QStringLiteral("/proc/self/stat")))
            QSKIP("This system does not list a process's children.");
        // Gives the pids of this process's living helpers. Linux keeps 15 characters of a process
        // name, so the name searched for is cut short to match. A name may hold blanks and
        // brackets, so the fields are split only after the last bracket: "812 (tarnivox-metafi) S
        // 700" leaves "S" for the state and "700" for the parent. State Z is a process that has
        // ended but has not been collected yet, and it does not count.
        const auto helpers = [] {
            QSet<QString> found;
            const QString self = QString::number(QCoreApplication::applicationPid());
            for (const QString &pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
                QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
                // Not every folder in /proc is a process, and a process may end between the
                // listing and this line; both are passed over.
                if (!stat.open(QIODevice::ReadOnly))
                    continue;
                const QString line = QString::fromLatin1(stat.readAll());
                const QStringList after = line.mid(line.lastIndexOf(QLatin1Char(')')) + 2).split(QLatin1Char(' '));
                if (line.contains(QStringLiteral("(tarnivox-metafi")) && after.value(0) != QLatin1String("Z")
                    && after.value(1) == self)
                    found.insert(pid);
            }
            return found;
        };
        QVERIFY(loadBytes(fixtures::placeableWmf(), "a.wmf").ok);
        // Taken after a drawing, so a helper is running whether or not an earlier test started
        // one.
        const QSet<QString> first = helpers();
        QCOMPARE(first.size(), 1);
        for (const QByteArray &bytes : {fixtures::emf(), fixtures::plainWmf(), fixtures::placeableWmf()})
            QVERIFY(loadBytes(bytes, "b").ok);
        // The pids are compared, not just their number, because a helper that was replaced would
        // still be one helper. Each loadBytes call makes its own loader, so this also shows that
        // the helper outlives the loader that used it.
        QCOMPARE(helpers(), first);
    }

    // A drawing overtaken while the helper works on it is stopped (the
    // helper with it), and the next metafile is drawn by a fresh helper.
    void aSupersededDrawingStopsAndTheNextIsDrawn()
    {
        Sandbox box;
        QVERIFY(box.writeBytes("slow.wmf", fixtures::slowWmf(400)));
        // The slow metafile must take longer than the 300 ms set below, or it would be finished
        // before the request counts as overtaken. The callback holds a reference to `clock`, which
        // therefore has to outlive the load.
        PictureRequest request{box.file(QStringLiteral("slow.wmf")), {}, 15};
        QElapsedTimer clock;
        clock.start();
        request.superseded = [&clock] { return clock.hasExpired(300); };
        const Picture stopped = FilePictureLoader().load(request);
        QVERIFY(!stopped.ok);
        // The wording of the error tells a drawing that was overtaken from one that failed for
        // another reason.
        QVERIFY2(stopped.error.contains(QStringLiteral("newer")), qPrintable(stopped.error));
        QVERIFY(loadBytes(fixtures::placeableWmf(), "next.wmf").ok);
    }

    // Here the request is out of date from the first time it is asked, with no delay, and no image
    // may come back even though the metafile itself is good.
    void aSupersededMetafileIsNotDrawn()
    {
        Sandbox box;
        QVERIFY(box.writeBytes("a.wmf", fixtures::placeableWmf()));
        PictureRequest request{box.file(QStringLiteral("a.wmf")), {}, 15};
        request.superseded = [] { return true; };
        const Picture p = FilePictureLoader().load(request);
        QVERIFY(!p.ok);
        QVERIFY(p.image.isNull());
    }

    void metafilesFillTheirShapes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("placeable wmf") << fixtures::placeableWmf();
        QTest::newRow("plain wmf") << fixtures::plainWmf();
        QTest::newRow("emf") << fixtures::emf();
    }
    void metafilesFillTheirShapes()
    {
        QFETCH(QByteArray, bytes);
        const Picture p = loadBytes(bytes, "shape", QSize(200, 100));
        QVERIFY2(p.ok, qPrintable(p.error));
        QCOMPARE(p.image.size(), QSize(200, 100));
        // The red shape takes the middle half of the frame, about 50 to 150 across and 25 to 75
        // down at this target. Drawn at its natural 96 x 48 and not scaled, the placeable one
        // would end near (72, 36) and miss this point. The corner points further down catch a
        // shape that is stretched over the whole image.
        QVERIFY2(isRed(p.image.pixel(100, 50)), qPrintable(QString::number(p.image.pixel(100, 50), 16)));
        QVERIFY(isRed(p.image.pixel(70, 40)));
        QVERIFY(!isRed(p.image.pixel(10, 10)));
        QVERIFY(!isRed(p.image.pixel(190, 90)));
    }

    // Filled ellipses and rounded rectangles, drawn as the enhanced metafile of
    // the same drawing is.
    void metafileShapesAreDrawnAsTheirEnhancedTwin_data()
    {
        QTest::addColumn<int>("shape");
        QTest::addColumn<QPoint>("outside");  // inside the shape's box, outside the shape
        // The shape's box runs from about (50, 25) to (150, 75), so the ellipse has half-axes of
        // 50 and 25. For (53, 28) the ellipse sum is (47/50)² + (22/25)² = 1.66, which is above 1
        // and so outside. A rounded rectangle loses less of its corner, so its point lies closer
        // in, at (51, 26).
        QTest::newRow("ellipse") << int(fixtures::Shape::Ellipse) << QPoint(53, 28);
        QTest::newRow("rounded rectangle") << int(fixtures::Shape::RoundedRectangle) << QPoint(51, 26);
    }
    void metafileShapesAreDrawnAsTheirEnhancedTwin()
    {
        QFETCH(int, shape);
        QFETCH(QPoint, outside);
        const auto kind = fixtures::Shape(shape);
        const Picture wmf = loadBytes(fixtures::placeableWmf(1000, kind), "shape.wmf", QSize(200, 100));
        const Picture emf = loadBytes(fixtures::emf(kind), "shape.emf", QSize(200, 100));
        QVERIFY2(wmf.ok, qPrintable(wmf.error));
        QVERIFY2(emf.ok, qPrintable(emf.error));
        for (const QImage &image : {wmf.image, emf.image}) {
            QVERIFY(isRed(image.pixel(100, 50)));  // filled
            QVERIFY(isRed(image.pixel(100, 28)));  // to the top edge's middle
            QVERIFY(isRed(image.pixel(53, 50)));   // and the left edge's
            QVERIFY2(!isRed(image.pixel(outside)), qPrintable(QString::number(image.pixel(outside), 16)));
            QVERIFY(!isRed(image.pixel(10, 10)));
        }
        // Setting this variable prints the measured share for passing runs too, which helps when
        // the limit below has to be judged anew.
        if (qEnvironmentVariableIsSet("TARNIVOX_SHOW_MISMATCH"))
            qInfo("red mismatch against the enhanced metafile: %.4f", redMismatch(wmf.image, emf.image));
        // They differ along the edges (about 2 %: the enhanced metafile's box
        // takes in its far edge); a shape left unfilled differs by a third.
        const double mismatch = redMismatch(wmf.image, emf.image);
        QVERIFY2(mismatch < 0.03, qPrintable(QString::number(mismatch)));
    }

    // A plain metafile's units are pixels, with a window or without one.
    void plainWmfUnitsArePixels_data()
    {
        QTest::addColumn<bool>("withWindow");
        QTest::addColumn<QSize>("pixels");
        // A unit is a pixel, so the window of 1000 x 500 units gives that many pixels. The
        // rectangle inside it is half as wide and half as high, which gives the second row its 500
        // x 250.
        QTest::newRow("its window: 1000 x 500 units") << true << QSize(1000, 500);
        QTest::newRow("what it draws: 500 x 250 units") << false << QSize(500, 250);
    }
    void plainWmfUnitsArePixels()
    {
        QFETCH(bool, withWindow);
        QFETCH(QSize, pixels);
        const Picture probed = probeBytes(fixtures::plainWmf(withWindow));
        QVERIFY2(probed.ok, qPrintable(probed.error));
        QCOMPARE(probed.naturalPixels, pixels);
        const Picture p = loadBytes(fixtures::plainWmf(withWindow), "a.wmf", QSize(100, 50));
        QVERIFY2(p.ok, qPrintable(p.error));
        // The target changes the image only; the natural size stays what the probe reported.
        QCOMPARE(p.naturalPixels, pixels);
        // Without a window the rectangle fills its frame; with one, the middle half.
        QCOMPARE(isRed(p.image.pixel(5, 5)), !withWindow);
        QVERIFY(isRed(p.image.pixel(50, 25)));
    }

    // Bitmaps with OS/2 headers, and palette pictures scaled in colour.
    void bitmapsOfEveryHeaderShowTheirColours_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("os/2 core header, 24 bits") << fixtures::os2Bmp(12, 24);
        QTest::newRow("os/2 core header, 8-bit palette") << fixtures::os2Bmp(12, 8);
        QTest::newRow("os/2 core header, 1-bit palette") << fixtures::os2Bmp(12, 1);
        QTest::newRow("os/2 64-byte header, 24 bits") << fixtures::os2Bmp(64, 24);
        QTest::newRow("os/2 64-byte header, 8-bit palette") << fixtures::os2Bmp(64, 8);
        QTest::newRow("1-bit colour") << fixtures::oneBitColourBmp(40, 20);
    }
    void bitmapsOfEveryHeaderShowTheirColours()
    {
        QFETCH(QByteArray, bytes);
        QCOMPARE(probeBytes(bytes).naturalPixels, QSize(40, 20));
        // The three targets are the natural size, an enlargement that also changes the shape, and
        // a reduction.
        for (const QSize target : {QSize(), QSize(87, 87), QSize(13, 7)}) {
            const Picture p = loadBytes(bytes, "a.bmp", target);
            QVERIFY2(p.ok, qPrintable(p.error));
            QCOMPARE(p.naturalPixels, QSize(40, 20));
            const QImage &i = p.image;
            // The sample points are fractions of the image, so they hold at each target: one fifth
            // and four fifths down are rows 4 and 16 of 20, 17 and 69 of 87, and 1 and 5 of 7. A
            // bitmap read upside down would swap the two colours.
            QVERIFY2(isRed(i.pixel(i.width() / 2, i.height() / 5)), qPrintable(QString::number(i.pixel(i.width() / 2, i.height() / 5), 16)));
            QVERIFY2(isBlue(i.pixel(i.width() / 2, i.height() * 4 / 5)), qPrintable(QString::number(i.pixel(i.width() / 2, i.height() * 4 / 5), 16)));
        }
    }

    // An EXIF thumbnail that covers the preview's square and has the
    // picture's shape is offered as a stand-in, for speed; the preview itself
    // is always the picture's own pixels, which the thumbnail (written before
    // the picture was edited) may not be.
    void exifThumbnailOnlyStandsIn_data()
    {
        QTest::addColumn<QByteArray>("thumbnail");
        QTest::addColumn<bool>("offered");
        QTest::newRow("large enough") << fixtures::solidJpeg(160, 120, Qt::green) << true;
        QTest::newRow("too small") << fixtures::solidJpeg(40, 30, Qt::green) << false;
        QTest::newRow("another shape") << fixtures::solidJpeg(160, 90, Qt::green) << false;
        QTest::newRow("damaged") << QByteArray("\xFF\xD8\xFF\xDB" "garbage, not a picture") << false;
    }
    void exifThumbnailOnlyStandsIn()
    {
        QFETCH(QByteArray, thumbnail);
        QFETCH(bool, offered);
        const QByteArray bytes = fixtures::jpegWithThumbnail(800, 600, thumbnail);
        Sandbox box;
        QVERIFY(box.writeBytes("t.jpg", bytes));
        QList<Picture> standIns;
        PictureRequest request{box.file(QStringLiteral("t.jpg")), QSize(87, 87), 15};
        request.standIn = [&standIns](const Picture &p) { standIns.append(p); };
        const Picture preview = FilePictureLoader().load(request);
        QVERIFY2(preview.ok, qPrintable(preview.error));
        QVERIFY(!preview.standIn);
        QCOMPARE(preview.naturalPixels, QSize(800, 600));
        QCOMPARE(preview.image.size(), QSize(87, 87));
        QVERIFY(isRed(preview.image.pixel(20, 40)));  // the picture's own left half
        QCOMPARE(standIns.size(), offered ? 1 : 0);
        if (offered) {
            QVERIFY(standIns[0].standIn);
            QCOMPARE(standIns[0].naturalPixels, QSize(800, 600));
            QCOMPARE(standIns[0].image.size(), QSize(87, 87));
            QVERIFY(isGreen(standIns[0].image.pixel(20, 40)));
        }
        // Without a taker for a stand-in, the thumbnail is not even decoded:
        // the picture is all there is.
        const Picture plain = loadBytes(bytes, "t.jpg", QSize(87, 87));
        QVERIFY(isRed(plain.image.pixel(20, 40)));
        // Shown at its own size, the picture itself is decoded.
        const Picture natural = loadBytes(bytes, "t.jpg");
        QVERIFY(isRed(natural.image.pixel(100, 300)));
    }

    // A decode reports how far it has come, from the start towards the end.
    void aJpegDecodeReportsItsProgress()
    {
        Sandbox box;
        QVERIFY(box.writeBytes("big.jpg", fixtures::jpeg(2400, 1600)));
        QList<double> told;
        PictureRequest request{box.file(QStringLiteral("big.jpg")), QSize(300, 200), 15};
        request.progress = [&told](double done) { told.append(done); };
        const Picture p = FilePictureLoader().load(request);
        QVERIFY2(p.ok, qPrintable(p.error));
        QVERIFY(told.size() > 10);
        QCOMPARE(told.first(), 0.0);
        QVERIFY(told.last() > 0.9 && told.last() < 1.0);
        QVERIFY(std::is_sorted(told.begin(), told.end()));
    }

    // A decode overtaken by a newer request stops between scanlines.
    void aSupersededJpegStops()
    {
        Sandbox box;
        QVERIFY(box.writeBytes("big.jpg", fixtures::jpeg(2400, 1600)));
        std::atomic<int> asked = 0;
        PictureRequest request{box.file(QStringLiteral("big.jpg")), {}, 15};
        // The first three questions are answered no and the fourth yes, so the load has to ask at
        // least four times to be stopped at all. The count is atomic and stays right whichever
        // thread does the asking.
        request.superseded = [&asked] { return ++asked > 3; };
        const Picture p = FilePictureLoader().load(request);
        QVERIFY(!p.ok);
        QVERIFY(p.image.isNull());
        QVERIFY2(p.error.contains(QStringLiteral("newer")), qPrintable(p.error));
        QVERIFY(asked.load() < 10);  // it stopped at once, not at the end
    }

    // What the size check accepts the decoder shows, within the memory
    // budget; what it refuses the decoder refuses too.
    void theSizeCheckAndTheDecoderAgree_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("shows");
        // Shown at an eighth, 2048 x 2048, as much as 1.5 KB might fill; from
        // fewer bytes than that, refused.
        QTest::newRow("a 1.5 KB JPEG claiming 16384 x 16384") << padded(fixtures::jpegClaiming(16384, 16384), 1536) << true;
        QTest::newRow("a JPEG of under 1 KB claiming 16384 x 16384") << fixtures::jpegClaiming(16384, 16384) << false;
        // The same dimensions are accepted in aLargeBitmapWithinTheBudgetShows, where the pixel
        // data is present, so what is refused here is a claim the file's length does not support.
        QTest::newRow("a BMP header claiming 8000 x 6000, without its data") << fixtures::bmpClaiming(8000, 6000) << false;
        // Bytes 6 to 9 of a GIF hold the screen's width and height, low byte first: 0x88 0x13 is
        // 0x1388, or 5000. At 4 bytes a pixel that screen takes 100 million bytes, which is within
        // the budget although the frame is only 4 x 4.
        QTest::newRow("a GIF screen of 5000 x 5000 with one small frame")
            << fixtures::gif(4, 4, {Qt::red}).replace(6, 4, QByteArray("\x88\x13\x88\x13", 4)) << true;
        QTest::newRow("a JPEG claiming 30000 x 30000") << fixtures::jpegClaiming(30000, 30000) << false;
    }
    void theSizeCheckAndTheDecoderAgree()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, shows);
        const Picture probed = probeBytes(bytes);
        QCOMPARE(probed.ok, shows);
        // A small target must not change the verdict: what is refused at its natural size is
        // refused as a preview too.
        for (const QSize target : {QSize(), QSize(87, 87)}) {
            const Picture p = loadBytes(bytes, "x", target);
            QCOMPARE(p.ok, shows);
            if (!shows) {
                QVERIFY2(p.error.contains(QStringLiteral("too large")), qPrintable(p.error));
                continue;
            }
            QCOMPARE(p.naturalPixels, probed.naturalPixels);
            // The budget is 512 MB at 4 bytes a pixel, which is 134217728 pixels. The width is
            // widened to 64 bits first, so the product cannot overflow an int.
            QVERIFY(qint64(p.image.width()) * p.image.height() * 4 <= qint64(512) << 20);
        }
    }

    // A bitmap of 144 MB, beyond Qt's own 128 MB allocation limit, still shows.
    void aLargeBitmapWithinTheBudgetShows()
    {
        // Three bytes a pixel make rows of 24000 bytes, and 6000 of them are the 144 MB. The
        // preview asked for is small, but the file behind it is read at full size.
        QImage big(8000, 6000, QImage::Format_RGB888);
        big.fill(Qt::red);
        Sandbox box;
        QVERIFY(big.save(box.file(QStringLiteral("big.bmp")), "bmp"));
        const Picture p = FilePictureLoader().load({box.file(QStringLiteral("big.bmp")), QSize(87, 87), 15});
        QVERIFY2(p.ok, qPrintable(p.error));
        QCOMPARE(p.naturalPixels, QSize(8000, 6000));
        QVERIFY(isRed(p.image.pixel(40, 40)));
    }

    void targetSizeIsExact_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("jpeg, scaled in the decoder") << fixtures::jpeg(800, 600);
        QTest::newRow("bmp") << fixtures::bmp(100, 50);
        QTest::newRow("gif") << fixtures::gif(40, 20, {Qt::red, Qt::blue});
    }
    void targetSizeIsExact()
    {
        QFETCH(QByteArray, bytes);
        // A square target fits the shape of none of these pictures, so the result shows that the
        // size asked for wins over the picture's own proportions.
        const Picture p = loadBytes(bytes, "x", QSize(87, 87));
        QVERIFY2(p.ok, qPrintable(p.error));
        QCOMPARE(p.image.size(), QSize(87, 87));
        QImage next;
        int delay = 0;
        // Only the GIF with two frames gets here. Its later frames are scaled separately from the
        // first, so their size is checked as well.
        if (p.animation) {
            QVERIFY(p.animation->next(&next, &delay));
            QCOMPARE(next.size(), QSize(87, 87));
        }
        QVERIFY(p.naturalPixels.width() > 0);
    }

    void jpegTurnsByItsOrientationOnce()
    {
        Sandbox box;
        QVERIFY(box.writeBytes("r.jpg", fixtures::jpegRotated90(100, 50)));
        // The size shows the number of turns: stored as 100 x 50, the picture is 50 x 100 after
        // one quarter turn and would be 100 x 50 again after none or two. The direction is left to
        // the colour checks below, as a turn the other way would put red at the bottom.
        QCOMPARE(FilePictureLoader().probe({box.file(QStringLiteral("r.jpg")), {}, 15}).naturalPixels, QSize(50, 100));
        const Picture natural = loadBytes(fixtures::jpegRotated90(100, 50), "r.jpg");
        QVERIFY2(natural.ok, qPrintable(natural.error));
        QCOMPARE(natural.naturalPixels, QSize(50, 100));
        QCOMPARE(natural.image.size(), QSize(50, 100));
        // The left half was red: turned clockwise, it is the top half.
        QVERIFY(isRed(natural.image.pixel(25, 10)));
        QVERIFY(!isRed(natural.image.pixel(25, 90)));
        // The target is given for the turned picture: 800 x 400 becomes 400 x 800, which has the
        // shape of 40 x 80. This takes the scaled route, where the turn has to happen exactly once
        // as well.
        const Picture preview = loadBytes(fixtures::jpegRotated90(800, 400), "r.jpg", QSize(40, 80));
        QVERIFY(isRed(preview.image.pixel(20, 5)));
        QVERIFY(!isRed(preview.image.pixel(20, 75)));
    }

    // An animation gives its first frame and streams the rest, at the shown
    // size, in order and round again after the last.
    void animatedGifStreamsItsFrames()
    {
        const Picture p = loadBytes(fixtures::gif(10, 10, {Qt::red, Qt::green, Qt::blue}, 25), "a.gif", QSize(20, 30));
        QVERIFY2(p.ok, qPrintable(p.error));
        QCOMPARE(p.image.pixelColor(5, 5), QColor(Qt::red));
        QCOMPARE(p.image.size(), QSize(20, 30));
        // GIF delays are stored in hundredths of a second, so 25 becomes 250 ms.
        QCOMPARE(p.delayMs, 250);
        QVERIFY(p.animation);
        QList<QColor> colours;
        // The picture itself is the red first frame, so the stream begins with green. Four steps
        // give green, blue, red and green, one more than needed to come round to the start, which
        // shows that it goes on after the wrap.
        for (int i = 0; i < 4; ++i) {
            QImage frame;
            int delay = 0;
            QVERIFY(p.animation->next(&frame, &delay));
            QCOMPARE(frame.size(), QSize(20, 30));
            QCOMPARE(delay, 250);
            colours << frame.pixelColor(10, 15);
        }
        QCOMPARE(colours, (QList<QColor>{Qt::green, Qt::blue, Qt::red, Qt::green}));
        // A GIF with a single frame has nothing to stream and so carries no animation.
        QVERIFY(!loadBytes(fixtures::gif(10, 10, {Qt::red}), "still.gif").animation);
    }

    // Animations as an image editor writes them (interlaced, transparent,
    // frames smaller than the screen, each way of disposing of a frame)
    // compose frame for frame as Qt's own reader composes them, at their
    // natural size; made with ImageMagick.
    void gifFramesComposeAsQtsReaderDoes_data()
    {
        QTest::addColumn<QStringList>("convert");
        QTest::newRow("interlaced, transparent, restored to the previous")
            << QStringList{"-size", "60x40", "xc:red", "-size", "60x40", "xc:none", "-fill", "blue", "-draw", "rectangle 10,5 30,25",
                           "-size", "60x40", "xc:none", "-fill", "green", "-draw", "circle 40,20 45,25",
                           "-set", "delay", "10", "-dispose", "Previous", "-interlace", "GIF", "-loop", "0"};
        QTest::newRow("small frames left in place")
            << QStringList{"-size", "60x40", "xc:yellow", "(", "-size", "20x10", "xc:blue", "-set", "page", "+5+5", ")",
                           "(", "-size", "15x15", "xc:none", "-fill", "black", "-draw", "point 3,3", "-set", "page", "+30+20", ")",
                           "-set", "delay", "10", "-dispose", "None"};
        // The first frame draws only a corner (the rest is transparent):
        // what the others drew is gone again when the animation starts over.
        QTest::newRow("small frames on an empty screen")
            << QStringList{"(", "-size", "60x40", "xc:none", "-fill", "blue", "-draw", "rectangle 5,5 24,14", ")",
                           "(", "-size", "15x15", "xc:green", "-set", "page", "60x40+30+20", ")",
                           "(", "-size", "10x10", "xc:red", "-set", "page", "60x40+45+2", ")",
                           "-set", "delay", "10", "-dispose", "None"};
    }
    void gifFramesComposeAsQtsReaderDoes()
    {
        QFETCH(QStringList, convert);
        Sandbox box;
        const QString file = box.file(QStringLiteral("anim.gif"));
        QProcess magick;
        magick.start(QStringLiteral("convert"), convert << file);
        if (!magick.waitForFinished(30000) || magick.exitCode() != 0)
            QSKIP("ImageMagick's convert is not installed");
        QFile in(file);
        QVERIFY(in.open(QIODevice::ReadOnly));
        const QByteArray bytes = in.readAll();
        QImageReader reader(file, "gif");
        QList<QImage> expected;
        for (QImage frame; reader.read(&frame);)
            expected << frame.convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(expected.size(), 3);
        const Picture p = loadBytes(bytes, "anim.gif");
        QVERIFY2(p.ok, qPrintable(p.error));
        QVERIFY(p.animation);
        QImage frame = p.image;
        for (int i = 0; i < expected.size(); ++i) {
            int delay = 0;
            if (i > 0)
                QVERIFY(p.animation->next(&frame, &delay));
            QCOMPARE(frame.convertToFormat(QImage::Format_ARGB32), expected[i]);
        }
        // Round again twice, each frame let go of before the next is asked
        // for (as the window does), then twice more with every frame kept:
        // a frame handed out never changes afterwards, whichever buffer the
        // next is composed in.
        for (int i = 0; i < 2 * expected.size(); ++i) {
            frame = QImage();
            int delay = 0;
            QVERIFY(p.animation->next(&frame, &delay));
            QCOMPARE(frame.convertToFormat(QImage::Format_ARGB32), expected[i % expected.size()]);
        }
        QList<QImage> kept;
        for (int i = 0; i < 2 * expected.size(); ++i) {
            int delay = 0;
            QVERIFY(p.animation->next(&frame, &delay));
            kept << frame;
        }
        for (int i = 0; i < kept.size(); ++i)
            QCOMPARE(kept[i].convertToFormat(QImage::Format_ARGB32), expected[i % expected.size()]);
    }

    void failures_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("garbage") << QByteArray("this is a text file, not a picture\n");
        QTest::newRow("empty file") << QByteArray();
        // The signature is a real PNG one, so this row shows that a well-known format outside the
        // supported set is refused.
        QTest::newRow("png is not one of ours") << QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(100, 'x');
        QTest::newRow("jpeg header only") << fixtures::jpeg(100, 50).left(20);
        // The 40 bytes are the 22 of the placeable header and the 18 of the standard one, so no
        // drawing record follows. In the next row, 88 bytes are the basic header record of an
        // enhanced metafile.
        QTest::newRow("wmf header only") << fixtures::placeableWmf().left(40);
        QTest::newRow("emf header only") << fixtures::emf().left(88);
        // A header promising a 4-gigabyte record: refused before libwmf allocates it.
        QTest::newRow("wmf record longer than the file")
            << fixtures::plainWmf().replace(12, 4, QByteArray("\xff\xff\xff\x7f", 4));
    }
    void failures()
    {
        QFETCH(QByteArray, bytes);
        // A failure has three parts that callers can rely on together: `ok` is false, there is an
        // error text, and the image is null.
        const Picture p = loadBytes(bytes, "bad.jpg");
        QVERIFY(!p.ok);
        QVERIFY(!p.error.isEmpty());
        QVERIFY(p.image.isNull());
    }

    void truncatedJpegShowsWhatItHolds()
    {
        const QByteArray whole = fixtures::jpeg(400, 300);
        // This JPEG is cut inside its pixel data, unlike the one in `failures` that ends within
        // its headers. It counts as a success at full size, and only a point near the top is
        // checked because the lower rows may be missing.
        const Picture p = loadBytes(whole.left(whole.size() * 2 / 3), "cut.jpg");
        QVERIFY2(p.ok, qPrintable(p.error));
        QCOMPARE(p.image.size(), QSize(400, 300));
        QVERIFY(isRed(p.image.pixel(10, 10)));  // the top rows arrived
    }

    void emptyPathAndMissingFile()
    {
        // An empty path means no picture, and that is a success with a null image; a path that
        // leads to no file is an error.
        const Picture empty = FilePictureLoader().load({});
        QVERIFY(empty.ok);
        QVERIFY(empty.image.isNull());
        Sandbox box;
        const Picture missing = FilePictureLoader().load({box.file(QStringLiteral("nothing.jpg")), {}, 15});
        QVERIFY(!missing.ok);
        QVERIFY(!missing.error.isEmpty());
        // The closing slash makes the path name a folder, which exists but cannot be loaded as a
        // picture.
        const Picture folder = FilePictureLoader().load({box.path() + QLatin1Char('/'), {}, 15});
        QVERIFY(!folder.ok);
    }

    // A header that gives a picture no pixels calls it damaged, not too large.
    void aPictureOfNoPixelsIsDamaged()
    {
        for (const QSize claimed : {QSize(0, 5), QSize(7, 0), QSize(0, -5)}) {
            const Picture p = loadBytes(fixtures::bmpClaiming(claimed.width(), claimed.height()), "zero.bmp");
            QVERIFY(!p.ok);
            QVERIFY2(p.error.startsWith(QStringLiteral("The picture is damaged")), qPrintable(p.error));
        }
    }

    // A header that claims 30000 x 30000 pixels is refused before anything is allocated.
    void bombsAreRefusedOnTheirHeader_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("bmp") << fixtures::bmpClaiming(30000, 30000);
        QTest::newRow("jpeg") << fixtures::jpegClaiming(30000, 30000);
        // Both screen dimensions become 65535, the most a GIF can state. At 4 bytes a pixel that
        // would be about 17 GB, while the frame inside is 4 x 4.
        QTest::newRow("gif") << fixtures::gif(4, 4, {Qt::red}).replace(6, 4, QByteArray("\xff\xff\xff\xff", 4));
    }
    void bombsAreRefusedOnTheirHeader()
    {
        QFETCH(QByteArray, bytes);
        // Asking for a small preview must not get round the limit, because the size claimed in the
        // header is what counts.
        for (QSize target : {QSize(), QSize(87, 87)}) {
            const Picture p = loadBytes(bytes, "bomb.jpg", target);
            QVERIFY(!p.ok);
            QVERIFY2(p.error.contains(QStringLiteral("too large")), qPrintable(p.error));
        }
        Sandbox box;
        QVERIFY(box.writeBytes("bomb", bytes));
        QVERIFY(!FilePictureLoader().probe({box.file(QStringLiteral("bomb")), {}, 15}).ok);
    }
};

// The test class is defined in this source file, so its moc output has to be included here, after
// the class, for the slots to be found and linked.
QTEST_MAIN(TestPictures)
#include "tst_pictures.moc"
