#include "picturefixtures.h"
#include "sandbox.h"

#include <QImage>
#include <QProcess>
#include <QTest>

namespace {

struct Peak {
    bool ok = false;
    qint64 growthMb = -1;  // the peak's growth over the decode
};

// Decodes in a process of its own, under a budget, and reads its peak.
Peak decodeInChild(const QString &file, QSize target, int frames, int budgetMb)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TARNIVOX_PICTURE_BUDGET_MB"), QString::number(budgetMb));
    child.setProcessEnvironment(env);
    child.start(QStringLiteral(PICTUREPEAK),
                {file, QString::number(target.width()), QString::number(target.height()), QString::number(frames)});
    if (!child.waitForFinished(120000) || child.exitCode() != 0)
        return {};
    const QList<QByteArray> words = child.readAllStandardOutput().trimmed().split(' ');
    if (words.size() != 3)
        return {};
    return {words[0] == "1", (words[2].toLongLong() - words[1].toLongLong()) / 1024};
}

}  // namespace

// Peak resident memory of a decode stays within the picture budget, whatever
// the file claims; measured in a child process, from its kernel's own count.
class TestPictureMemory : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        if (!QFile::exists(QStringLiteral("/proc/self/status")))
            QSKIP("This system does not tell a process its peak memory.");
    }

    void decodesStayWithinTheBudget_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QSize>("target");
        QTest::addColumn<int>("frames");
        QTest::addColumn<int>("budgetMb");
        QTest::addColumn<bool>("shows");
        QTest::addColumn<int>("withinMb");
        // A truncated JPEG whose header claims 16384 x 16384 (a gigabyte of
        // pixels): shown at an eighth, at its natural size too.
        QByteArray claiming = fixtures::jpegClaiming(16384, 16384);
        claiming.insert(2, QByteArray("\xFF\xFE\x03\xFE", 4) + QByteArray(0x3FE - 2, ' '));
        QTest::newRow("jpeg claiming 16384 x 16384, natural size") << claiming << QSize() << 0 << 64 << true << 64;
        QTest::newRow("jpeg claiming 16384 x 16384, preview") << claiming << QSize(87, 87) << 0 << 64 << true << 64;
        // A GIF screen of 2000 x 2000 with forty 4 x 4 frames, all played.
        QByteArray screen = fixtures::gif(4, 4, QList<QColor>(40, Qt::red));
        screen.replace(6, 4, QByteArray("\xD0\x07\xD0\x07", 4));
        QTest::newRow("gif screen 2000 x 2000, 40 frames") << screen << QSize(87, 87) << 40 << 64 << true << 64;
        // The same in a budget too small for Qt's reader: refused, at no cost.
        QTest::newRow("gif screen 2000 x 2000, small budget") << screen << QSize(87, 87) << 40 << 32 << false << 8;
        // 120 frames of 320 x 240 (37 MB, were they all held) stream: memory
        // stays near the file (5 MB, read whole) and a frame or two.
        QList<QColor> colours;
        for (int i = 0; i < 120; ++i)
            colours << (i % 2 ? Qt::red : Qt::blue);
        QTest::newRow("gif 320 x 240, 120 frames") << fixtures::gif(320, 240, colours, 4) << QSize(320, 240) << 120 << 512 << true << 16;
    }
    void decodesStayWithinTheBudget()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QSize, target);
        QFETCH(int, frames);
        QFETCH(int, budgetMb);
        QFETCH(bool, shows);
        QFETCH(int, withinMb);
        Sandbox box;
        QVERIFY(box.writeBytes("picture", bytes));
        const Peak peak = decodeInChild(box.file(QStringLiteral("picture")), target, frames, budgetMb);
        QVERIFY(peak.growthMb >= 0);
        QCOMPARE(peak.ok, shows);
        QVERIFY2(peak.growthMb <= withinMb, qPrintable(QStringLiteral("%1 MB").arg(peak.growthMb)));
    }

    // 8000 x 6000 pixels, 144 MB of bitmap: over Qt's own limit, within ours.
    void aLargeBitmapShowsWithinTheBudget()
    {
        QImage big(8000, 6000, QImage::Format_RGB888);
        big.fill(Qt::red);
        Sandbox box;
        QVERIFY(big.save(box.file(QStringLiteral("big.bmp")), "bmp"));
        big = QImage();
        const Peak peak = decodeInChild(box.file(QStringLiteral("big.bmp")), {}, 0, 512);
        QVERIFY(peak.ok);
        QVERIFY2(peak.growthMb <= 512, qPrintable(QStringLiteral("%1 MB").arg(peak.growthMb)));
    }
};

QTEST_GUILESS_MAIN(TestPictureMemory)
#include "tst_picturememory.moc"
