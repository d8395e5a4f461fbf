#include "mediafixtures.h"
#include "picturefixtures.h"
#include "platform/systemmediadevice.h"
#include "sandbox.h"
#include "soundstreams.h"
#include "needs.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>
#include <QVideoFrame>
#include <QVideoSink>
#include <memory>

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

namespace {

// Opens a file on a device as the players do and waits for the device to
// report; false when it failed or never reported.
bool openFile(SystemMediaDevice &device, const QString &path, int timeoutMs = 20000)
{
    auto result = std::make_shared<std::optional<bool>>();
    device.open(path, [result](bool ok) { *result = ok; });
    QDeadlineTimer deadline(timeoutMs);
    while (!result->has_value() && !deadline.hasExpired())
        QTest::qWait(5);
    return result->value_or(false);
}

// A "Name:  N" field of this process's /proc status (kB for sizes); -1 when missing.
qint64 ownStatus(const QByteArray &name)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(name + ':'))
            return line.mid(name.size() + 1).simplified().split(' ').value(0).toLongLong();
    return -1;
}

// The sound server's client connections of a process; nothing without a server.
std::optional<int> soundClientsOf(qint64 pid)
{
    QProcess pactl;
    pactl.start(QStringLiteral("pactl"), {QStringLiteral("list"), QStringLiteral("clients")});
    if (!pactl.waitForFinished(5000) || pactl.exitCode() != 0)
        return std::nullopt;
    return int(pactl.readAllStandardOutput().count("application.process.id = \"" + QByteArray::number(pid) + "\""));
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
        QTest::newRow("ima adpcm wave") << "adpcm.wav" << 2000;  // its player reports half the length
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
        if (name.startsWith(QLatin1String("adpcm")))
            bytes = fixtures::adpcmWav(box.path(), name, lengthMs / 1000);
        else if (name.endsWith(QLatin1String(".wav")))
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
        QVERIFY(device.play());
        QTRY_VERIFY_WITH_TIMEOUT(device.position().value_or(0) > 100, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(done, 1, lengthMs + 8000);
        QVERIFY(*device.position() <= *device.length());
        QTest::qWait(300);
        QCOMPARE(done, 1);
        device.close();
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
        QVERIFY(!device.play());
        device.stop();  // nothing open: nothing to do
        device.close();
        QVERIFY(!openFile(device, box.file(QStringLiteral("missing.wav"))));
        // Even a file that is not there answers later, from the event loop:
        // the file is read on a worker, since a slow disk would hold the window.
        std::optional<bool> answer;
        device.open(box.file(QStringLiteral("missing.wav")), [&answer](bool ok) { answer = ok; });
        QVERIFY(!answer.has_value());
        QTRY_VERIFY(answer.has_value());
        QVERIFY(!*answer);
    }

    void twoDevicesPlayAtOnce()
    {
        Sandbox box;
        QVERIFY(box.writeBytes("song.mid", fixtures::midi(8)));
        QVERIFY(box.writeBytes("tone.wav", fixtures::wav(4000)));
        SystemMediaDevice music, sound;
        QVERIFY(openFile(music, box.file(QStringLiteral("song.mid"))));
        QVERIFY(openFile(sound, box.file(QStringLiteral("tone.wav"))));
        QVERIFY(music.play());
        QVERIFY(sound.play());
        QTRY_VERIFY_WITH_TIMEOUT(music.position().value_or(0) > 500 && sound.position().value_or(0) > 500, 5000);
        music.stop();
        const qint32 stoppedAt = *music.position();
        QTest::qWait(400);
        QCOMPARE(*music.position(), stoppedAt);  // stopped where it was, still open
        QVERIFY(sound.position().value_or(0) > 500);
    }

    // Stopped, a player keeps no sound stream playing (nor a thread feeding
    // one); played again, it sounds again from where it stopped.
    void stoppedPlayerReleasesItsStream_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("midi") << "song.mid";
        QTest::newRow("wave") << "tone.wav";
    }
    void stoppedPlayerReleasesItsStream()
    {
        QFETCH(QString, name);
        const qint64 us = QCoreApplication::applicationPid();
        TARNIVOX_NEED(soundStreamsOf(us), "sound server");
        Sandbox box;
        QVERIFY(box.writeBytes(name.toUtf8(), name.endsWith(QLatin1String(".mid")) ? fixtures::midi(40) : fixtures::wav(20000)));
        SystemMediaDevice player;
        QVERIFY(openFile(player, box.file(name)));
        QVERIFY(player.play());
        QTRY_VERIFY_WITH_TIMEOUT(soundsNow(us), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(player.position().value_or(0) > 1000, 5000);
        player.stop();
        QTRY_VERIFY_WITH_TIMEOUT(!soundsNow(us), 5000);
        const qint32 stoppedAt = *player.position();
        QVERIFY(player.play());
        QTRY_VERIFY_WITH_TIMEOUT(soundsNow(us), 10000);
        QVERIFY2(*player.position() >= stoppedAt - 100, "it started again from the beginning");
        QTRY_VERIFY_WITH_TIMEOUT(*player.position() > stoppedAt, 5000);
        player.close();
        QTRY_VERIFY_WITH_TIMEOUT(soundStreamsOf(us).value_or(QList<bool>{true}).isEmpty(), 5000);
    }

    // Files opened as fast as keys held down in a list open them, each
    // played as soon as it opens: the program's memory, threads and sound
    // server connections stay flat, and the file opened last sounds.
    void rapidOpensLeaveTheProgramFlat_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("midi") << "song.mid";
        QTest::newRow("wave") << "tone.wav";
    }
    void rapidOpensLeaveTheProgramFlat()
    {
        QFETCH(QString, name);
        const qint64 us = QCoreApplication::applicationPid();
        if (ownStatus("VmRSS") < 0)
            QSKIP("this system does not tell a process its memory");
        Sandbox box;
        QVERIFY(box.writeBytes(name.toUtf8(), name.endsWith(QLatin1String(".mid")) ? fixtures::midi(40) : fixtures::wav(20000)));
        const QString path = box.file(name);
        SystemMediaDevice player;
        const auto openAndPlay = [&player, &path] {
            player.open(path, [&player](bool ok) {
                if (ok)
                    player.play();
            });
        };
        const auto burst = [&](int opens) {
            for (int i = 0; i < opens; ++i) {
                openAndPlay();
                QTest::qWait(i % 3 == 0 ? 60 : 15);  // some play a moment, most are passed over at once
            }
        };
        burst(40);  // libraries and caches are loaded once
        QTest::qWait(3000);
        const qint64 rssBefore = ownStatus("VmRSS");
        const qint64 threadsBefore = ownStatus("Threads");
        int mostClients = 0, mostThreads = 0;
        for (int round = 0; round < 8; ++round) {
            burst(40);
            mostThreads = std::max<int>(mostThreads, int(ownStatus("Threads")));
            mostClients = std::max(mostClients, soundClientsOf(us).value_or(0));
        }
        QTRY_VERIFY_WITH_TIMEOUT(player.position().value_or(0) > 500, 15000);  // the last one plays
        if (soundStreamsOf(us))
            QTRY_VERIFY_WITH_TIMEOUT(soundsNow(us), 10000);
        if (sinkCarriesSound(100).has_value())  // and is heard, not silence
            QTRY_VERIFY_WITH_TIMEOUT(sinkCarriesSound().value_or(false), 15000);
        QTest::qWait(3000);
        const qint64 grownKb = ownStatus("VmRSS") - rssBefore;
        qInfo("after 320 opens: %lld kB more, threads %lld -> at most %d, at most %d sound server connections",
              grownKb, threadsBefore, mostThreads, mostClients);
        // AddressSanitizer holds freed memory back to catch its later use: there
        // the resident size says nothing of what the program keeps.
        if (!kAddressSanitizer)
            QVERIFY2(grownKb < 24 * 1024, qPrintable(QStringLiteral("grew by %1 kB").arg(grownKb)));
        QVERIFY2(mostThreads <= threadsBefore + 8, qPrintable(QString::number(mostThreads)));
        QVERIFY2(mostClients <= 3, qPrintable(QString::number(mostClients)));
        player.close();
    }

    // Opening MIDI files, the first of which loads the soundfont, never
    // holds up the thread that opens them: a timer on it keeps its beat. The
    // machine's own hiccups (a virtual machine's stolen time) are measured on
    // the same timer, idle for as long, and allowed for.
    void midiOpensKeepTheThreadFree()
    {
        Sandbox box;
        for (int i = 0; i < 10; ++i)
            QVERIFY(box.writeBytes(QStringLiteral("song%1.mid").arg(i).toUtf8(), fixtures::midi(8 + i)));
        SystemMediaDevice music;
        QElapsedTimer took;
        took.start();
        const qint64 whileOpening = longestStall([&] {
            for (int i = 0; i < 10; ++i) {
                QVERIFY(openFile(music, box.file(QStringLiteral("song%1.mid").arg(i))));
                QCOMPARE(*music.length(), (8 + i) * 500);
                QVERIFY(music.play());
                QTRY_VERIFY_WITH_TIMEOUT(music.position().value_or(0) > 0, 10000);
            }
        });
        music.close();
        const qint64 idle = longestStall([&] { QTest::qWait(int(took.elapsed())); });
        // On a loaded machine an idle timer misses too: the bound follows it.
        // Work done on this thread at each open (a soundfont read, a driver
        // made or deleted) takes a second or more and still fails it.
        QVERIFY2(whileOpening <= std::max<qint64>(50, 2 * idle + 20),
                 qPrintable(QStringLiteral("the thread stalled %1 ms (idle: %2 ms)").arg(whileOpening).arg(idle)));
    }

    // SMPTE-timed MIDI plays for as long as its frames say. Played unheard,
    // at the pace of the clock: a sound server's stream would pace it by how
    // fast a busy machine renders.
    void smpteMidiPlaysItsLength()
    {
        const QByteArray server = qgetenv("PULSE_SERVER");
        qputenv("PULSE_SERVER", "unix:/nonexistent/native");
        const auto restore = qScopeGuard([server] {
            server.isNull() ? qunsetenv("PULSE_SERVER") : qputenv("PULSE_SERVER", server);
        });
        Sandbox box;
        QVERIFY(box.writeBytes("frames.mid", fixtures::smpteMidi(3)));
        SystemMediaDevice music;
        bool done = false;
        music.setDoneHandler([&done] { done = true; });
        QVERIFY(openFile(music, box.file(QStringLiteral("frames.mid"))));
        QCOMPARE(*music.length(), 3000);
        QElapsedTimer played;
        played.start();
        QVERIFY(music.play());
        QTRY_VERIFY_WITH_TIMEOUT(music.position().value_or(0) >= 1000, 5000);
        QVERIFY2(qAbs(*music.position() - played.elapsed()) <= 150, "the position does not follow the clock");
        QTRY_VERIFY_WITH_TIMEOUT(done, 10000);
        QVERIFY2(qAbs(played.elapsed() - 3000) <= 150, qPrintable(QString::number(played.elapsed())));
    }

    // A video's window: closed by the user, the device stops and says so;
    // played again, the window comes back. It never takes the keyboard, it
    // hides while its owner is hidden, and a stopped video stopped once more
    // takes its window away: without a window manager nothing else can.
    void closingTheVideoWindowStops()
    {
        Sandbox box;
        QVERIFY(!fixtures::video(box.path(), QStringLiteral("clip.avi"), 8).isEmpty());
        QWidget owner;
        owner.resize(200, 150);
        owner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&owner));
        SystemMediaDevice mci;
        mci.setWindowOwner([&owner] { return owner.windowHandle(); });
        int closed = 0;
        mci.setWindowClosedHandler([&closed] { ++closed; });
        QVERIFY(openFile(mci, box.file(QStringLiteral("clip.avi"))));
        QVERIFY(mci.play());
        QWidget *window = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((window = videoWindow()) != nullptr, 5000);
        QCOMPARE(window->windowTitle(), QStringLiteral("clip.avi"));
        QVERIFY(window->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
        QTRY_VERIFY_WITH_TIMEOUT(mci.position().value_or(0) > 300, 5000);
        QTRY_COMPARE(window->size(), QSize(160, 120));  // the video's own size
        owner.hide();
        QTRY_VERIFY(videoWindow() == nullptr);
        owner.show();
        QTRY_VERIFY(videoWindow() == window);
        window->close();
        QTRY_COMPARE(closed, 1);
        const qint32 stoppedAt = *mci.position();
        QTest::qWait(400);
        QVERIFY(qAbs(*mci.position() - stoppedAt) <= 50);
        QVERIFY(mci.play());
        QTRY_VERIFY((window = videoWindow()) != nullptr);
        mci.stop();
        QVERIFY(videoWindow() == window);  // the picture it stopped at stays
        mci.stop();
        QVERIFY(videoWindow() == nullptr);
        QCOMPARE(closed, 1);  // not closed by the user
        QVERIFY(mci.play());
        QTRY_VERIFY(videoWindow() != nullptr);
    }

    // An animated GIF played as a video stops at once. Let go of its file,
    // Qt's player waits on the calling thread, up to a second, for its
    // pipeline to pause, which one whose sink waits for a frame's time never
    // does by itself.
    void aGifPlayedAsAVideoStopsAtOnce()
    {
        Sandbox box;
        QVERIFY(box.writeBytes("anim.gif", fixtures::gif(300, 300, {Qt::red, Qt::blue, Qt::green})));
        SystemMediaDevice mci;
        QVERIFY(openFile(mci, box.file(QStringLiteral("anim.gif"))));
        QVERIFY(mci.play());
        QTRY_VERIFY_WITH_TIMEOUT(videoWindow() != nullptr, 5000);
        QTest::qWait(1000);  // past its frames' time
        QElapsedTimer took;
        took.start();
        mci.stop();
        QVERIFY2(took.elapsed() < 500, qPrintable(QStringLiteral("the stop took %1 ms").arg(took.elapsed())));
        mci.close();
    }

    // A stopped video's window receives no more frames (its decoder does
    // not run on behind a still picture), keeps showing the last one, and
    // the video keeps no sound stream; played again, the frames come again
    // from where it stopped.
    void stoppedVideoReceivesNoFrames()
    {
        const qint64 us = QCoreApplication::applicationPid();
        Sandbox box;
        QVERIFY(!fixtures::video(box.path(), QStringLiteral("clip.avi"), 20).isEmpty());
        // Counted until the device is gone: it may hand its sink a last frame as it ends.
        int frames = 0;
        SystemMediaDevice mci;
        QVERIFY(openFile(mci, box.file(QStringLiteral("clip.avi"))));
        QVERIFY(mci.play());
        QWidget *window = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((window = videoWindow()) != nullptr, 5000);
        auto *sink = window->property("videoSink").value<QVideoSink *>();
        QVERIFY(sink);
        connect(sink, &QVideoSink::videoFrameChanged, this, [&frames](const QVideoFrame &frame) {
            frames += frame.isValid() ? 1 : 0;
        });
        QTRY_VERIFY_WITH_TIMEOUT(frames >= 5 && mci.position().value_or(0) > 1000, 10000);
        if (soundStreamsOf(us))
            QTRY_VERIFY_WITH_TIMEOUT(soundsNow(us), 5000);
        mci.stop();
        // The picture it stopped at stays from the moment it stops: not a
        // frame already on its way, nor one its release may bring.
        const QImage shown = window->grab().toImage();
        QTest::qWait(300);  // a frame already on its way may still reach the sink
        const int stoppedWith = frames;
        const qint32 stoppedAt = *mci.position();
        QTest::qWait(1000);
        QCOMPARE(frames, stoppedWith);
        QCOMPARE(*mci.position(), stoppedAt);
        QCOMPARE(window->grab().toImage(), shown);  // the last picture stays
        QVERIFY(shown.pixel(shown.width() / 2, shown.height() / 2) != qRgb(0, 0, 0));
        if (soundStreamsOf(us))
            QTRY_VERIFY_WITH_TIMEOUT(soundStreamsOf(us)->isEmpty(), 5000);  // released, not merely silent
        QVERIFY(mci.play());
        QTRY_VERIFY_WITH_TIMEOUT(frames >= stoppedWith + 5, 10000);
        QVERIFY2(*mci.position() >= stoppedAt - 100, "it started again from an earlier place");
        if (soundStreamsOf(us))
            QTRY_VERIFY_WITH_TIMEOUT(soundsNow(us), 5000);
    }

private:
    // The longest time a 5 ms timer on this thread waited beyond its
    // interval while `work` ran.
    static qint64 longestStall(const std::function<void()> &work)
    {
        QElapsedTimer sinceBeat;
        qint64 longest = 0;
        QTimer beat;
        beat.setTimerType(Qt::PreciseTimer);
        beat.setInterval(5);
        QObject::connect(&beat, &QTimer::timeout, [&] { longest = std::max(longest, sinceBeat.restart() - 5); });
        sinceBeat.start();
        beat.start();
        work();
        return longest;
    }

    static QWidget *videoWindow()
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->inherits("VideoWindow") && w->isVisible())
                return w;
        return nullptr;
    }
};

QTEST_MAIN(TestMediaDevices)
#include "tst_mediadevices.moc"
