#include "mediafixtures.h"
#include "platform/systemmediadevice.h"
#include "sandbox.h"

#include <QElapsedTimer>
#include <QTest>

namespace {

// Opens a file on a device as the players do.
bool openFile(SystemMediaDevice &device, const QString &path)
{
    device.setNotify(false);
    device.setWait(true);
    device.setShareable(false);
    device.setDeviceType(QString());
    device.setFileName(path);
    return device.command(QStringLiteral("Open"));
}

}  // namespace

class TestMediaDevices : public QObject {
    Q_OBJECT
private slots:
    void playsToTheEnd_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("lengthMs");
        QTest::newRow("wave") << "tone.wav" << 1500;
        QTest::newRow("midi") << "song.mid" << 2000;
        QTest::newRow("rmi") << "song.rmi" << 1500;
        QTest::newRow("avi") << "clip.avi" << 2000;
        QTest::newRow("mpg") << "clip.mpg" << 2000;
    }
    void playsToTheEnd()
    {
        QFETCH(QString, name);
        QFETCH(int, lengthMs);
        Sandbox box;
        QByteArray bytes;
        if (name.endsWith(QLatin1String(".wav")))
            bytes = fixtures::wav(lengthMs);
        else if (name.endsWith(QLatin1String(".mid")))
            bytes = fixtures::midi(lengthMs / 500);
        else if (name.endsWith(QLatin1String(".rmi")))
            bytes = fixtures::rmi(lengthMs / 500);
        else
            bytes = fixtures::video(box.path(), name, lengthMs / 1000);
        QVERIFY2(!bytes.isEmpty(), "the media file could not be made");
        QVERIFY(box.writeBytes(name.toUtf8(), bytes));

        SystemMediaDevice device;
        int done = 0;
        device.setDoneHandler([&done] { ++done; });
        QVERIFY(!device.length());
        QVERIFY(openFile(device, box.file(name)));
        QVERIFY(device.length());
        QVERIFY2(qAbs(*device.length() - lengthMs) <= lengthMs / 20, qPrintable(QString::number(*device.length())));
        QVERIFY(device.command(QStringLiteral("PLAY")));
        QTRY_VERIFY_WITH_TIMEOUT(device.position().value_or(0) > 100, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(done, 1, lengthMs + 8000);
        QVERIFY(*device.position() <= *device.length());
        QTest::qWait(300);
        QCOMPARE(done, 1);
        QVERIFY(device.command(QStringLiteral("Close")));
        QVERIFY(!device.position());
    }

    void garbageDoesNotOpen_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("text as video") << QByteArray("this is not a video at all\n").repeated(100);
        QTest::newRow("damaged midi") << fixtures::midi(4).left(30);
    }
    void garbageDoesNotOpen()
    {
        QFETCH(QByteArray, bytes);
        Sandbox box;
        QVERIFY(box.writeBytes("bad.avi", bytes));
        SystemMediaDevice device;
        QVERIFY(!openFile(device, box.file(QStringLiteral("bad.avi"))));
        QVERIFY(!device.length());
        QVERIFY(!device.command(QStringLiteral("PLAY")));
        QVERIFY(device.command(QStringLiteral("Stop")));  // nothing open: no error
        QVERIFY(device.command(QStringLiteral("Close")));
        QVERIFY(!openFile(device, box.file(QStringLiteral("missing.wav"))));
    }

    void twoDevicesPlayAtOnce()
    {
        Sandbox box;
        QVERIFY(box.writeBytes("song.mid", fixtures::midi(8)));
        QVERIFY(box.writeBytes("tone.wav", fixtures::wav(4000)));
        SystemMediaDevice music, sound;
        QVERIFY(openFile(music, box.file(QStringLiteral("song.mid"))));
        QVERIFY(openFile(sound, box.file(QStringLiteral("tone.wav"))));
        QVERIFY(music.command(QStringLiteral("PLAY")));
        QVERIFY(sound.command(QStringLiteral("PLAY")));
        QTRY_VERIFY_WITH_TIMEOUT(music.position().value_or(0) > 500 && sound.position().value_or(0) > 500, 5000);
        QVERIFY(music.command(QStringLiteral("Stop")));
        const qint32 stoppedAt = *music.position();
        QTest::qWait(400);
        QCOMPARE(*music.position(), stoppedAt);  // stopped where it was, still open
        QVERIFY(sound.position().value_or(0) > 500);
    }
};

QTEST_MAIN(TestMediaDevices)
#include "tst_mediadevices.moc"
