#include "formats/jpegexif.h"
#include "core/picturebudget.h"
#include "formats/wmfframe.h"
#include "picturefixtures.h"

#include <QTest>

class TestPictureRules : public QObject {
    Q_OBJECT
private slots:
    // An eighth of the machine's memory, between 64 MiB and 512 MiB.
    void theBudgetFollowsTheMachine_data()
    {
        QTest::addColumn<qint64>("physical");
        QTest::addColumn<qint64>("budget");
        const qint64 mib = qint64(1) << 20;
        QTest::newRow("24 GiB: the ceiling") << 24 * 1024 * mib << 512 * mib;
        QTest::newRow("2 GiB: an eighth") << 2048 * mib << 256 * mib;
        QTest::newRow("256 MiB: the floor") << 256 * mib << 64 * mib;
        QTest::newRow("unknown: the floor") << qint64(0) << 64 * mib;
    }
    void theBudgetFollowsTheMachine()
    {
        QFETCH(qint64, physical);
        QFETCH(qint64, budget);
        QCOMPARE(picturebudget::forPhysicalMemory(physical), budget);
    }

    void aShrunkSizeKeepsItsShapeWithinThePixels()
    {
        const QSize s = picturebudget::shrunkTo(QSize(16000, 8000), 2'000'000);
        QVERIFY(qint64(s.width()) * s.height() <= 2'000'000);
        QVERIFY(qint64(s.width()) * s.height() > 1'900'000);
        QVERIFY(qAbs(s.width() - 2 * s.height()) <= 2);
        QCOMPARE(picturebudget::shrunkTo(QSize(100, 50), 2'000'000), QSize(100, 50));
        QVERIFY(picturebudget::fits(QSize(8000, 6000), qint64(512) << 20));
        QVERIFY(!picturebudget::fits(QSize(16384, 16384), qint64(512) << 20));
    }

    // EXIF blocks damaged in every field still read safely, as nothing.
    void damagedExifReadsAsNothing_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("thumbnail");
        const QByteArray thumb = fixtures::solidJpeg(16, 12, Qt::green);
        const QByteArray good = fixtures::jpegWithThumbnail(32, 24, thumb);
        const qsizetype tiff = good.indexOf("II*");
        QTest::newRow("whole") << good << true;
        QTest::newRow("thumbnail said to run past the file")
            << QByteArray(good).replace(tiff + 14 + 2 + 12 + 8, 4, QByteArray("\xff\xff\x00\x00", 4)) << false;
        QTest::newRow("second directory past the block")
            << QByteArray(good).replace(tiff + 10, 4, QByteArray("\xff\xff\xff\x7f", 4)) << false;
        QTest::newRow("second directory is the first")
            << QByteArray(good).replace(tiff + 10, 4, QByteArray("\x08\x00\x00\x00", 4)) << false;
        QTest::newRow("segment longer than the file") << QByteArray(good).replace(4, 2, QByteArray("\xff\xff", 2)) << false;
        QTest::newRow("cut in the block") << good.left(tiff + 12) << false;
        QTest::newRow("no exif") << fixtures::jpeg(8, 8) << false;
    }
    void damagedExifReadsAsNothing()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, thumbnail);
        const JpegExif exif = readJpegExif(bytes);
        QCOMPARE(exif.thumbnail.has_value(), thumbnail);
        if (thumbnail)
            QCOMPARE(exif.thumbnail->toByteArray(), fixtures::solidJpeg(16, 12, Qt::green));
        QCOMPARE(readJpegExif(fixtures::jpegRotated90()).orientation, 6);
    }

    // A plain metafile without a window is framed by what it draws.
    void aMetafileIsFramedByItsDrawing()
    {
        QCOMPARE(wmfDrawingBounds(fixtures::plainWmf(false)), QRectF(250, 125, 500, 250));
        const std::optional<WmfFrame> frame = wmfFrame(fixtures::plainWmf(false, fixtures::Shape::Ellipse));
        QVERIFY(frame);
        QCOMPARE(frame->twips, QSizeF(500 * 15, 250 * 15));
        QCOMPARE(wmfFrame(fixtures::plainWmf(true))->twips, QSizeF(1000 * 15, 500 * 15));
        QVERIFY(!wmfDrawingBounds(fixtures::emf()));
    }
};

QTEST_MAIN(TestPictureRules)
#include "tst_picturerules.moc"
