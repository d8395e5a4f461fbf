#include "platform/filepictureloader.h"
#include "platform/pictures/metafilewire.h"
#include "picturefixtures.h"
#include "sandbox.h"

#include <QBuffer>
#include <QFile>
#include <QTest>

namespace {

Picture loadBytes(const QByteArray &bytes, const char *name, QSize target = {})
{
    Sandbox box;
    if (!box.writeBytes(name, bytes))
        return {};
    return FilePictureLoader().load({box.file(QString::fromLatin1(name)), target, 15});
}

bool isRed(QRgb c) { return qRed(c) > 200 && qGreen(c) < 60 && qBlue(c) < 60 && qAlpha(c) > 200; }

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
        QTest::newRow("bmp") << fixtures::bmp(100, 50) << QSize(100, 50) << QSizeF(1500, 750);
        QTest::newRow("dib") << fixtures::packedDib(60, 30) << QSize(60, 30) << QSizeF(900, 450);
        QTest::newRow("jpeg") << fixtures::jpeg(300, 220) << QSize(300, 220) << QSizeF(4500, 3300);
        QTest::newRow("gif") << fixtures::gif(40, 20, {Qt::red}) << QSize(40, 20) << QSizeF(600, 300);
        QTest::newRow("ico: the largest") << fixtures::icon({16, 48, 32}) << QSize(48, 48) << QSizeF(720, 720);
        QTest::newRow("cur") << fixtures::icon({32}, true) << QSize(32, 32) << QSizeF(480, 480);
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
        QVERIFY(probed.image.isNull());
    }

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
        QVERIFY(p.naturalTwips.width() > p.naturalTwips.height());
        Sandbox box;
        QVERIFY(box.writeBytes("probed", fixtures::plainWmf(withWindow)));
        const Picture probed = FilePictureLoader().probe({box.file(QStringLiteral("probed")), {}, 15});
        QVERIFY2(probed.ok, qPrintable(probed.error));
        QCOMPARE(probed.naturalTwips, p.naturalTwips);
        QVERIFY(probed.image.isNull());
    }

    // A tiny file may claim a frame of tens of thousands of pixels: it is
    // drawn within a bound, its shape kept, and reported at its own size.
    void aHugeMetafileFrameIsDrawnWithinABound()
    {
        const Picture p = loadBytes(fixtures::placeableWmf(10), "huge.wmf");  // 100 x 50 inches
        QVERIFY2(p.ok, qPrintable(p.error));
        QCOMPARE(p.naturalPixels, QSize(9600, 4800));
        QVERIFY(qint64(p.image.width()) * p.image.height() <= 16 * 1024 * 1024);
        QVERIFY(qAbs(p.image.width() - 2 * p.image.height()) <= 1);
    }

    // The metafile libraries leak what they draw into; drawing many large
    // metafiles must cost the program nothing that stays.
    void metafilesLeaveNoMemoryBehind()
    {
        QFile statm(QStringLiteral("/proc/self/statm"));
        if (!statm.exists())
            QSKIP("This system does not tell a process its own size.");
        const auto residentMb = [&statm] {
            statm.open(QIODevice::ReadOnly);
            const qint64 pages = statm.readAll().split(' ').value(1).toLongLong();
            statm.close();
            return pages * 4096 / (1024 * 1024);
        };
        const QByteArray wmf = fixtures::placeableWmf(10);  // drawn at 16 megapixels: 64 MB each
        loadBytes(wmf, "huge.wmf");
        const qint64 before = residentMb();
        for (int i = 0; i < 4; ++i)
            QVERIFY(loadBytes(wmf, "huge.wmf").ok);
        QVERIFY2(residentMb() - before < 128, qPrintable(QString::number(residentMb() - before)));
    }

    // The helper's reply is read into an image only when it holds exactly
    // the pixels its header announces.
    void drawingsTravelWhole_data()
    {
        QTest::addColumn<int>("cut");
        QTest::addColumn<QByteArray>("extra");
        QTest::addColumn<bool>("ok");
        QTest::newRow("whole") << 0 << QByteArray() << true;
        QTest::newRow("one byte short") << 1 << QByteArray() << false;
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
        QByteArray bytes = wire.data();
        bytes.chop(cut);
        bytes += extra;
        QBuffer received(&bytes);
        received.open(QIODevice::ReadOnly);
        const std::optional<Picture> got = readDrawing(&received);
        QCOMPARE(got.has_value(), ok);
        if (ok) {
            QCOMPARE(got->image, sent.image);
            QCOMPARE(got->naturalTwips, sent.naturalTwips);
        }
    }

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
        QVERIFY2(isRed(p.image.pixel(100, 50)), qPrintable(QString::number(p.image.pixel(100, 50), 16)));
        QVERIFY(isRed(p.image.pixel(70, 40)));
        QVERIFY(!isRed(p.image.pixel(10, 10)));
        QVERIFY(!isRed(p.image.pixel(190, 90)));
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
        const Picture p = loadBytes(bytes, "x", QSize(87, 87));
        QVERIFY2(p.ok, qPrintable(p.error));
        QCOMPARE(p.image.size(), QSize(87, 87));
        for (const QImage &frame : p.frames)
            QCOMPARE(frame.size(), QSize(87, 87));
        QVERIFY(p.naturalPixels.width() > 0);
    }

    void jpegTurnsByItsOrientationOnce()
    {
        Sandbox box;
        QVERIFY(box.writeBytes("r.jpg", fixtures::jpegRotated90(100, 50)));
        QCOMPARE(FilePictureLoader().probe({box.file(QStringLiteral("r.jpg")), {}, 15}).naturalPixels, QSize(50, 100));
        const Picture natural = loadBytes(fixtures::jpegRotated90(100, 50), "r.jpg");
        QVERIFY2(natural.ok, qPrintable(natural.error));
        QCOMPARE(natural.naturalPixels, QSize(50, 100));
        QCOMPARE(natural.image.size(), QSize(50, 100));
        // The left half was red: turned clockwise, it is the top half.
        QVERIFY(isRed(natural.image.pixel(25, 10)));
        QVERIFY(!isRed(natural.image.pixel(25, 90)));
        const Picture preview = loadBytes(fixtures::jpegRotated90(800, 400), "r.jpg", QSize(40, 80));
        QVERIFY(isRed(preview.image.pixel(20, 5)));
        QVERIFY(!isRed(preview.image.pixel(20, 75)));
    }

    void animatedGifExposesFramesAndDelays()
    {
        const Picture p = loadBytes(fixtures::gif(10, 10, {Qt::red, Qt::green, Qt::blue}, 25), "a.gif");
        QVERIFY2(p.ok, qPrintable(p.error));
        QCOMPARE(p.frames.size(), 3);
        QCOMPARE(p.frameDelaysMs, (QList<int>{250, 250, 250}));
        QCOMPARE(p.frames[2].pixelColor(5, 5), QColor(Qt::blue));
        QCOMPARE(p.image.pixelColor(5, 5), QColor(Qt::red));
        QVERIFY(loadBytes(fixtures::gif(10, 10, {Qt::red}), "still.gif").frames.isEmpty());
    }

    void failures_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("garbage") << QByteArray("this is a text file, not a picture\n");
        QTest::newRow("empty file") << QByteArray();
        QTest::newRow("png is not one of ours") << QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(100, 'x');
        QTest::newRow("jpeg header only") << fixtures::jpeg(100, 50).left(20);
        QTest::newRow("wmf header only") << fixtures::placeableWmf().left(40);
        QTest::newRow("emf header only") << fixtures::emf().left(88);
        // A header promising a 4-gigabyte record: refused before libwmf allocates it.
        QTest::newRow("wmf record longer than the file")
            << fixtures::plainWmf().replace(12, 4, QByteArray("\xff\xff\xff\x7f", 4));
    }
    void failures()
    {
        QFETCH(QByteArray, bytes);
        const Picture p = loadBytes(bytes, "bad.jpg");
        QVERIFY(!p.ok);
        QVERIFY(!p.error.isEmpty());
        QVERIFY(p.image.isNull());
    }

    void truncatedJpegShowsWhatItHolds()
    {
        const QByteArray whole = fixtures::jpeg(400, 300);
        const Picture p = loadBytes(whole.left(whole.size() * 2 / 3), "cut.jpg");
        QVERIFY2(p.ok, qPrintable(p.error));
        QCOMPARE(p.image.size(), QSize(400, 300));
        QVERIFY(isRed(p.image.pixel(10, 10)));  // the top rows arrived
    }

    void emptyPathAndMissingFile()
    {
        const Picture empty = FilePictureLoader().load({});
        QVERIFY(empty.ok);
        QVERIFY(empty.image.isNull());
        Sandbox box;
        const Picture missing = FilePictureLoader().load({box.file(QStringLiteral("nothing.jpg")), {}, 15});
        QVERIFY(!missing.ok);
        QVERIFY(!missing.error.isEmpty());
        const Picture folder = FilePictureLoader().load({box.path() + QLatin1Char('/'), {}, 15});
        QVERIFY(!folder.ok);
    }

    // A header that claims 30000 x 30000 pixels is refused before anything is allocated.
    void bombsAreRefusedOnTheirHeader_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("bmp") << fixtures::bmpClaiming(30000, 30000);
        QTest::newRow("jpeg") << fixtures::jpegClaiming(30000, 30000);
        QTest::newRow("gif") << fixtures::gif(4, 4, {Qt::red}).replace(6, 4, QByteArray("\xff\xff\xff\xff", 4));
    }
    void bombsAreRefusedOnTheirHeader()
    {
        QFETCH(QByteArray, bytes);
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

QTEST_MAIN(TestPictures)
#include "tst_pictures.moc"
