#include "memorycage.h"
#include "picturefixtures.h"
#include "sandbox.h"

#include "core/picturebudget.h"

#include <QImage>
#include <QProcess>
#include <QTest>
#include <cstring>

namespace {

struct Peak {
    bool ok = false;
    qint64 growthMb = -1;  // the peak's growth over the decode
    qint64 budgetMb = -1;  // the budget the child saw
    bool survived = false; // it ran to its end
    QString output;
};

// Decodes in a process of its own, under a budget (0: its own), in a cage
// when one is given, and reads its peak.
Peak decodeInChild(const QString &file, QSize target, int frames, int budgetMb, const MemoryCage *cage = nullptr)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (budgetMb > 0)
        env.insert(QStringLiteral("TARNIVOX_PICTURE_BUDGET_MB"), QString::number(budgetMb));
    else
        env.remove(QStringLiteral("TARNIVOX_PICTURE_BUDGET_MB"));
    child.setProcessEnvironment(env);
    if (cage)
        cage->enter(child);
    child.start(QStringLiteral(PICTUREPEAK),
                {file, QString::number(target.width()), QString::number(target.height()), QString::number(frames)});
    if (!child.waitForFinished(120000))
        child.kill();
    Peak peak;
    peak.output = QString::fromUtf8(child.readAllStandardError()).right(400);
    peak.survived = child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0;
    if (!peak.survived) {
        peak.output += QStringLiteral(" (exit status %1, code %2)").arg(int(child.exitStatus())).arg(child.exitCode());
        return peak;
    }
    const QList<QByteArray> words = child.readAllStandardOutput().trimmed().split(' ');
    if (words.size() != 4)
        return peak;
    peak.ok = words[0] == "1";
    peak.growthMb = (words[2].toLongLong() - words[1].toLongLong()) / 1024;
    peak.budgetMb = words[3].toLongLong() / 1024;
    return peak;
}

// Files of any size whose unwritten parts cost no disk: a head, then a hole.
bool writeSparse(const QString &path, const QByteArray &head, qint64 size)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(head) == head.size() && file.resize(size);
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
        // Forty 1 x 1 frames on a screen of 5000 x 5000, all played in a
        // preview: composed at about the size shown, never at the screen's.
        QByteArray wide = fixtures::gif(1, 1, QList<QColor>(40, Qt::red));
        wide.replace(6, 4, QByteArray("\x88\x13\x88\x13", 4));
        QTest::newRow("gif screen 5000 x 5000, 40 frames of 1 x 1, preview") << wide << QSize(87, 87) << 40 << 512 << true << 4;
        // At the screen's own size (95 MB a frame): the frame shown and the
        // next, no third, however many frames are played.
        QTest::newRow("gif screen 5000 x 5000, 40 frames of 1 x 1, natural size") << wide << QSize() << 40 << 512 << true << 2 * 96 + 8;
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

    // At its natural size a picture costs its pixels and little more: the
    // file is streamed or mapped, never copied whole beside them, and no
    // copy of the pixels is made on the way to the screen.
    void theNaturalSizeCostsLittleMoreThanThePixels_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QSize>("size");
        QTest::newRow("bitmap 8000 x 6000 (144 MB file, 192 MB of pixels)") << "bmp" << QSize(8000, 6000);
        QTest::newRow("photo 6000 x 4000 (24 megapixels)") << "jpeg" << QSize(6000, 4000);
    }
    void theNaturalSizeCostsLittleMoreThanThePixels()
    {
        QFETCH(QString, kind);
        QFETCH(QSize, size);
        Sandbox box;
        const QString file = box.file(QStringLiteral("picture.") + kind);
        {
            QImage big(size, QImage::Format_RGB888);
            for (int y = 0; y < big.height(); ++y)  // not one colour: a photo's bytes
                std::memset(big.scanLine(y), y % 251, size_t(big.bytesPerLine()));
            QVERIFY(big.save(file, kind.toLatin1().constData(), 90));
        }
        const Peak peak = decodeInChild(file, {}, 0, 512);
        QVERIFY2(peak.survived, qPrintable(peak.output));
        QVERIFY(peak.ok);
        const qint64 pixelsMb = picturebudget::pixelBytes(size) >> 20;
        qInfo("peak growth %lld MB for %lld MB of pixels", peak.growthMb, pixelsMb);
        QVERIFY2(peak.growthMb <= pixelsMb * 3 / 2,
                 qPrintable(QStringLiteral("%1 MB for %2 MB of pixels").arg(peak.growthMb).arg(pixelsMb)));
    }

    // Pictures that ask for more than a small machine has, each decoded in a
    // process confined like a session of 300 MB: the process lives, and
    // every picture either shows within what it was granted or is refused.
    void hostilePicturesOnASmallMachine_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QSize>("target");
        QTest::addColumn<int>("frames");
        QTest::newRow("bitmap 8000 x 6000, natural size") << "bmp" << QSize() << 0;
        QTest::newRow("bitmap 8000 x 6000, preview") << "bmp" << QSize(163, 163) << 0;
        QTest::newRow("900 MB of nothing behind a JPEG marker") << "sparse" << QSize(163, 163) << 0;
        QTest::newRow("900 MB of nothing behind a JPEG marker, natural size") << "sparse" << QSize() << 0;
        QTest::newRow("jpeg claiming 16384 x 16384") << "claiming" << QSize() << 0;
        QTest::newRow("gif screen 5000 x 5000, 40 frames") << "gif" << QSize(163, 163) << 40;
        QTest::newRow("photo 6000 x 4000, natural size") << "photo" << QSize() << 0;
    }
    void hostilePicturesOnASmallMachine()
    {
        QFETCH(QString, kind);
        QFETCH(QSize, target);
        QFETCH(int, frames);
        Sandbox box;
        const QString file = box.file(QStringLiteral("picture"));
        if (kind == QLatin1String("bmp")) {
            QImage big(8000, 6000, QImage::Format_RGB888);
            big.fill(Qt::red);
            QVERIFY(big.save(file, "bmp"));
        } else if (kind == QLatin1String("sparse")) {
            QVERIFY(writeSparse(file, QByteArray("\xFF\xD8\xFF", 3), qint64(900) << 20));
        } else if (kind == QLatin1String("claiming")) {
            QVERIFY(box.writeBytes("picture", fixtures::jpegClaiming(16384, 16384)));
        } else if (kind == QLatin1String("gif")) {
            QByteArray screen = fixtures::gif(1, 1, QList<QColor>(40, Qt::red));
            screen.replace(6, 4, QByteArray("\x88\x13\x88\x13", 4));
            QVERIFY(box.writeBytes("picture", screen));
        } else {
            QVERIFY(box.writeBytes("picture", fixtures::jpeg(6000, 4000)));
        }
        const qint64 granted = qint64(300) << 20;
        MemoryCage cage(granted);
        qInfo("under %s", qPrintable(cage.describe()));
        const Peak peak = decodeInChild(file, target, frames, 0, &cage);
        qInfo("%s; budget %lld MB, peak growth %lld MB, the group's peak %lld MB", peak.ok ? "shown" : "refused",
              peak.budgetMb, peak.growthMb, cage.peakBytes() >> 20);
        QVERIFY2(peak.survived, qPrintable(peak.output));
        QCOMPARE(cage.oomKills(), 0);
        // Never more than half of what the limit leaves.
        QVERIFY2(peak.budgetMb > 0 && peak.budgetMb <= (cage.grantedBytes() >> 20) / 2, qPrintable(QString::number(peak.budgetMb)));
        if (peak.ok)
            QVERIFY2(peak.growthMb <= peak.budgetMb, qPrintable(QStringLiteral("%1 MB").arg(peak.growthMb)));
        if (cage.peakBytes() >= 0)
            QVERIFY(cage.peakBytes() < granted);
    }
};

QTEST_GUILESS_MAIN(TestPictureMemory)
#include "tst_picturememory.moc"
