#include "desktop.h"
#include "person.h"
#include "mediafixtures.h"
#include "memorycage.h"
#include "picturefixtures.h"
#include "sandbox.h"
#include "soundstreams.h"
#include "windowmanager.h"
#include "needs.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QPoint>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTest>
#include <csignal>

namespace {
const QString kTitle = QStringLiteral("^Tarnivox 98 1.0 Beta 1$");
const QString kVideoTitle = QStringLiteral("^clip\\.avi$");

// What a window shows on the screen now.
QImage pictureOf(const QString &window) { return Desktop::screenshot().copy(Desktop::geometry(window)); }

// Whether the window's picture changes within a few seconds: a playing video.
bool pictureMoves(const QString &window)
{
    QImage previous = pictureOf(window);
    for (int i = 0; i < 40; ++i) {
        QThread::msleep(150);
        const QImage now = pictureOf(window);
        if (!now.isNull() && now != previous)
            return true;
        previous = now;
    }
    return false;
}

// Places on the main window, in pixels from its top left corner below the
// menu bar: the toolbar's Open and Close, the first tab header, and the
// player tabs' lists (the tab page starts 35 pixels right and 85 down).
constexpr QPoint kToolbarOpen{(240 + 615 / 2) / 15, (120 + 570 / 2) / 15};
constexpr QPoint kToolbarClose{(960 + 585 / 2) / 15, (120 + 570 / 2) / 15};
constexpr QPoint kFirstTabHeader{(480 + 400) / 15, 840 / 15 + 12};
constexpr QPoint kDirectoryList{35 + 265 / 15 + 40, 85 + 1080 / 15 + 8};
constexpr QPoint kFileListFirstRow{35 + 2665 / 15 + 30, 85 + 1080 / 15 + 8};
constexpr QPoint kImageListFirstRow{35 + 2680 / 15 + 40, 85 + 1680 / 15 + 9};

void clickOn(const QString &mainWindow, QPoint at)
{
    const int menuBar = Desktop::geometry(mainWindow).height() - 399;
    Desktop::click(mainWindow, at.x(), menuBar + at.y());
}

// Brings the tab `steps` to the right of the first to the front, by keys.
void showTab(const QString &mainWindow, int steps)
{
    clickOn(mainWindow, kFirstTabHeader);
    for (int i = 0; i < steps; ++i)
        Desktop::key(QStringLiteral("Right"));
}

// Moves the directory list into the last folder it shows (here the one
// subfolder of the folder it is in), as a user does with the keys.
void enterLastFolder(const QString &mainWindow)
{
    clickOn(mainWindow, kDirectoryList);
    Desktop::key(QStringLiteral("End"));
    Desktop::key(QStringLiteral("Return"));
}

// The processes whose parent is `pid`, by /proc.
QList<qint64> childrenOf(qint64 pid)
{
    QList<qint64> children;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString &entry : entries) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // pid (name) state ppid ...: the name may hold blanks and brackets.
        const QByteArray line = stat.readAll();
        const QList<QByteArray> after = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (after.size() > 1 && after[1].toLongLong() == pid)
            children << entry.toLongLong();
    }
    return children;
}

bool processExists(qint64 pid) { return QFile::exists(QStringLiteral("/proc/%1").arg(pid)); }

}  // namespace

class TestPlayback : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        TARNIVOX_NEED(!Desktop::display().isEmpty(), "test display");
    }

    // Music and sound named on the command line play while the window loads.
    void soundStartsAtOnce_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("music") << "song.mid";
        QTest::newRow("sound") << "tone.wav";
    }
    void soundStartsAtOnce()
    {
        QFETCH(QString, name);
        TARNIVOX_NEED(Desktop::playsSound(0), "sound server");
        Sandbox box;
        QVERIFY(box.writeBytes(name.toUtf8(), name.endsWith(QLatin1String(".mid")) ? fixtures::midi(40) : fixtures::wav(20000)));
        RunningProgram program(box.file(QStringLiteral("drive_c")), {box.file(name)}, box.path());
        QVERIFY(!Desktop::waitForWindow(program.process.processId(), kTitle).isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(Desktop::playsSound(program.process.processId()).value_or(false), 15000);
    }

    void videoPlaysInAWindowOfItsOwn()
    {
        Sandbox box;
        QVERIFY(!fixtures::video(box.path(), QStringLiteral("clip.avi"), 8).isEmpty());
        RunningProgram program(box.file(QStringLiteral("drive_c")), {box.file(QStringLiteral("clip.avi"))}, box.path());
        QVERIFY(!Desktop::waitForWindow(program.process.processId(), kTitle).isEmpty());
        QVERIFY2(!Desktop::waitForWindow(program.process.processId(), QStringLiteral("^clip\\.avi$"), 15000).isEmpty(),
                 "no video window");
    }

    // The toolbar's Close stops the picture with the sound: a second later
    // the video's window shows the very same picture.
    void closeFreezesTheVideo()
    {
        Sandbox box;
        QVERIFY(!fixtures::video(box.path(), QStringLiteral("clip.avi"), 20).isEmpty());
        RunningProgram program(box.file(QStringLiteral("drive_c")), {box.file(QStringLiteral("clip.avi"))}, box.path());
        const qint64 pid = program.process.processId();
        const QString main = Desktop::waitForWindow(pid, kTitle);
        QVERIFY(!main.isEmpty());
        const QString video = Desktop::waitForWindow(pid, kVideoTitle, 15000);
        QVERIFY2(!video.isEmpty(), "no video window");
        QCOMPARE(Desktop::geometry(video).size(), QSize(160, 120));  // the video's own size
        QVERIFY2(pictureMoves(video), "the video does not play");
        clickOn(main, kToolbarClose);
        if (soundStreamsOf(pid))
            QTRY_VERIFY_WITH_TIMEOUT(!soundsNow(pid), 5000);
        // The frame that was on its way when Close came is drawn first.
        QImage before = pictureOf(video);
        for (int i = 0; i < 20; ++i) {
            QThread::msleep(100);
            const QImage now = pictureOf(video);
            if (now == before)
                break;
            before = now;
        }
        QTest::qWait(1000);
        QVERIFY2(pictureOf(video) == before, "the picture plays on after Close");
    }

    // A click on the video's window leaves the keyboard with the main window:
    // Escape stops the video, and Escape again takes its window away, which
    // nothing else can without a window manager. Played again, it is back.
    void keysStopAVideoClickedAndCloseItsWindow()
    {
        // Without one, "Sound is off" would take the keys first.
        TARNIVOX_NEED(soundStreamsOf(0), "sound server");
        Sandbox box;
        QVERIFY(!fixtures::video(box.path(), QStringLiteral("clip.avi"), 20).isEmpty());
        RunningProgram program(box.file(QStringLiteral("drive_c")), {}, box.path());
        const qint64 pid = program.process.processId();
        const QString main = Desktop::waitForWindow(pid, kTitle);
        QVERIFY(!main.isEmpty());
        showTab(main, 3);  // MCI
        Desktop::xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), main,
                          QString::number(kFileListFirstRow.x()),
                          QString::number(Desktop::geometry(main).height() - 399 + kFileListFirstRow.y()),
                          QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"),
                          QStringLiteral("--delay"), QStringLiteral("60"), QStringLiteral("1")});
        const QString video = Desktop::waitForWindow(pid, kVideoTitle, 15000);
        QVERIFY2(!video.isEmpty(), "no video window");
        QVERIFY2(pictureMoves(video), "the video does not play");
        Desktop::click(video, 80, 60);
        Desktop::key(QStringLiteral("Escape"));
        QTest::qWait(1000);  // the frame on its way when Escape came
        QVERIFY2(!pictureMoves(video), "Escape did not stop the video");
        Desktop::key(QStringLiteral("Escape"));
        QTRY_VERIFY_WITH_TIMEOUT(Desktop::waitForWindow(pid, kVideoTitle, 100).isEmpty(), 5000);
        clickOn(main, kToolbarOpen);
        QVERIFY2(!Desktop::waitForWindow(pid, kVideoTitle, 15000).isEmpty(), "played again, the video has no window");
    }

    // Closing the video's window as a window manager does stops the video:
    // its sound stops, and the window stays closed.
    void closingTheVideoWindowStopsTheSound()
    {
        TARNIVOX_NEED(soundStreamsOf(0), "sound server");
        Sandbox box;
        QVERIFY(!fixtures::video(box.path(), QStringLiteral("clip.avi"), 20).isEmpty());
        RunningProgram program(box.file(QStringLiteral("drive_c")), {box.file(QStringLiteral("clip.avi"))}, box.path());
        const qint64 pid = program.process.processId();
        QVERIFY(!Desktop::waitForWindow(pid, kTitle).isEmpty());
        const QString video = Desktop::waitForWindow(pid, kVideoTitle, 15000);
        QVERIFY2(!video.isEmpty(), "no video window");
        QTRY_VERIFY_WITH_TIMEOUT(soundsNow(pid), 15000);
        QVERIFY(windowmanager::close(Desktop::display(), video));
        QTRY_VERIFY_WITH_TIMEOUT(!soundsNow(pid), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(Desktop::waitForWindow(pid, kVideoTitle, 100).isEmpty(), 5000);
        QVERIFY2(!program.process.waitForFinished(300), "the program ended");
    }

    // The toolbar's Open plays what the list shows now: after a change of
    // folder with nothing selected, on the Music tab, nothing.
    void openAfterAFolderChangePlaysNothing()
    {
        TARNIVOX_NEED(soundStreamsOf(0), "sound server");
        Sandbox box;
        QVERIFY(box.makeFolder(QStringLiteral("music/other")));
        QVERIFY(box.writeBytes("music/song.mid", fixtures::midi(120)));
        QVERIFY(box.writeBytes("music/other/notes.txt", "not music"));
        RunningProgram program(box.file(QStringLiteral("drive_c")), {}, box.file(QStringLiteral("music")));
        const qint64 pid = program.process.processId();
        const QString main = Desktop::waitForWindow(pid, kTitle);
        QVERIFY(!main.isEmpty());
        showTab(main, 1);
        clickOn(main, kFileListFirstRow);  // song.mid
        clickOn(main, kToolbarOpen);
        QTRY_VERIFY_WITH_TIMEOUT(soundsNow(pid), 15000);  // the selected file plays
        enterLastFolder(main);
        clickOn(main, kToolbarOpen);
        QTRY_VERIFY_WITH_TIMEOUT(!soundsNow(pid), 5000);  // stopped before the open
        QTest::qWait(2000);  // long enough for a file to start playing, were one opened
        QVERIFY2(!soundsNow(pid), "Open played the file selected before the folder changed");
        QVERIFY(Desktop::waitForWindow(pid, QStringLiteral("^Tarnivox$"), 100).isEmpty());  // and says nothing
    }

    // The same on the MCI tab says that nothing can play it, once.
    void openAfterAFolderChangeSaysSoOnMci()
    {
        Sandbox box;
        QVERIFY(box.makeFolder(QStringLiteral("media/other")));
        QVERIFY(box.writeBytes("media/tone.wav", fixtures::wav(30000)));
        QVERIFY(box.writeBytes("media/other/notes.txt", "not media"));
        RunningProgram program(box.file(QStringLiteral("drive_c")), {}, box.file(QStringLiteral("media")));
        const qint64 pid = program.process.processId();
        const QString main = Desktop::waitForWindow(pid, kTitle);
        QVERIFY(!main.isEmpty());
        showTab(main, 3);
        clickOn(main, kFileListFirstRow);  // tone.wav, clicked and left
        enterLastFolder(main);
        clickOn(main, kToolbarOpen);
        const QString message = Desktop::waitForWindow(pid, QStringLiteral("^Tarnivox$"), 10000);
        QVERIFY2(!message.isEmpty(), "no failure message");
        Desktop::key(QStringLiteral("Return"));
        QTRY_VERIFY_WITH_TIMEOUT(Desktop::waitForWindow(pid, QStringLiteral("^Tarnivox$"), 100).isEmpty(), 5000);
        QTest::qWait(1000);  // a second message would show by now
        QVERIFY2(Desktop::waitForWindow(pid, QStringLiteral("^Tarnivox$"), 100).isEmpty(), "the message showed twice");
        if (soundStreamsOf(pid))
            QVERIFY(!soundsNow(pid));
    }

    // Asked to end by SIGTERM while music, sound and video play and a
    // metafile is shown: the program ends as File > Close ends it, with no
    // stream left on the sound server, no helper process and no temporary
    // file, and dies of the signal, as its parent expects.
    void terminationEndsAsCloseDoes()
    {
        if (!soundStreamsOf(0))
            QSKIP("no sound server to listen with");
        Sandbox box;
        QVERIFY(box.makeFolder(QStringLiteral("tmp")));
        QVERIFY(!fixtures::video(box.path(), QStringLiteral("clip.avi"), 60).isEmpty());
        QVERIFY(box.writeBytes("song.mid", fixtures::midi(120)));
        QVERIFY(box.writeBytes("tone.wav", fixtures::wav(60000)));
        QVERIFY(box.writeBytes("picture.wmf", fixtures::placeableWmf()));
        qputenv("TMPDIR", box.file(QStringLiteral("tmp")).toUtf8());
        RunningProgram program(box.file(QStringLiteral("drive_c")), {}, box.path());
        qunsetenv("TMPDIR");
        const qint64 pid = program.process.processId();
        const QString main = Desktop::waitForWindow(pid, kTitle);
        QVERIFY(!main.isEmpty());
        const auto doubleClickFirstFile = [&] {
            Desktop::xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), main,
                              QString::number(kFileListFirstRow.x()),
                              QString::number(Desktop::geometry(main).height() - 399 + kFileListFirstRow.y()),
                              QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"),
                              QStringLiteral("--delay"), QStringLiteral("60"), QStringLiteral("1")});
        };
        // The Image tab previews the metafile through the helper process
        // (clicked again while the list may still be reading its folder).
        for (int waited = 0; waited < 30000 && childrenOf(pid).isEmpty(); waited += 200) {
            if (waited % 2000 == 0)
                clickOn(main, kImageListFirstRow);
            QThread::msleep(200);
        }
        QVERIFY2(!childrenOf(pid).isEmpty(), "no helper process for the metafile");
        // Music, Sound and MCI (video, which opens over the lists): a double
        // click on each tab's first file.
        const Person person(main);
        for (int tab : {1, 2, 3}) {
            person.click(person.tabHeader(tab));
            QTest::qWait(300);
            doubleClickFirstFile();
            QTRY_VERIFY2_WITH_TIMEOUT(soundStreamsOf(pid).value_or(QList<bool>{}).count(true) == tab,
                                      qPrintable(QStringLiteral("tab %1 plays nothing").arg(tab)), 20000);
        }
        QVERIFY2(!Desktop::waitForWindow(pid, kVideoTitle, 15000).isEmpty(), "no video window");
        const QList<qint64> helpers = childrenOf(pid);

        QCOMPARE(::kill(pid_t(pid), SIGTERM), 0);
        QVERIFY2(program.process.waitForFinished(30000), "the program did not end");
        QCOMPARE(program.process.exitStatus(), QProcess::CrashExit);
        QCOMPARE(program.process.exitCode(), int(SIGTERM));
        QCOMPARE(soundStreamsOf(pid).value_or(QList<bool>{}).size(), 0);
        for (qint64 helper : helpers)
            QTRY_VERIFY2_WITH_TIMEOUT(!processExists(helper), "a helper process outlived the program", 5000);
        QCOMPARE(QDir(box.file(QStringLiteral("tmp"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList{});
    }

    // With no sound server and no sound card, the first play says once that
    // sound is off; the next play says nothing.
    void noSoundServerIsToldOnce()
    {
        if (QFile::exists(QStringLiteral("/proc/asound/cards"))
            && !Sandbox::contentOf(QStringLiteral("/proc/asound/cards")).startsWith("--- no soundcards ---"))
            QSKIP("this machine has a sound card");
        Sandbox box;
        QVERIFY(box.writeBytes("tone.wav", fixtures::wav(30000)));
        qputenv("PULSE_SERVER", "unix:/nonexistent/pulse/native");
        RunningProgram program(box.file(QStringLiteral("drive_c")), {box.file(QStringLiteral("tone.wav"))}, box.path());
        qunsetenv("PULSE_SERVER");
        const qint64 pid = program.process.processId();
        const QString main = Desktop::waitForWindow(pid, kTitle);
        QVERIFY(!main.isEmpty());
        const QString notice = Desktop::waitForWindow(pid, QStringLiteral("^Tarnivox$"), 20000);
        QVERIFY2(!notice.isEmpty(), "nothing says that sound is off");
        Desktop::click(notice, 5, 5);  // the keyboard to the message, then Enter closes it
        Desktop::key(QStringLiteral("Return"));
        QTRY_VERIFY_WITH_TIMEOUT(Desktop::waitForWindow(pid, QStringLiteral("^Tarnivox$"), 100).isEmpty(), 5000);
        // The Sound tab is current: a double click plays its file again.
        Desktop::xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), main,
                          QString::number(kFileListFirstRow.x()),
                          QString::number(Desktop::geometry(main).height() - 399 + kFileListFirstRow.y()),
                          QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"),
                          QStringLiteral("--delay"), QStringLiteral("60"), QStringLiteral("1")});
        QTest::qWait(3000);  // long enough for a second message to show, were there one
        QVERIFY2(Desktop::waitForWindow(pid, QStringLiteral("^Tarnivox$"), 100).isEmpty(), "told twice");
        QCOMPARE(program.process.state(), QProcess::Running);
    }

    // The sound server ends and another starts in its place (a restart, a
    // logout's server replaced): music played again is heard through the new
    // one. The music player kept its output to the first server, which
    // stayed silent for the rest of the session.
    void musicIsHeardAgainAfterTheSoundServerRestarts()
    {
        const QString pulseaudio = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
        TARNIVOX_NEED(!pulseaudio.isEmpty(), "a sound server program (pulseaudio)");
        Sandbox box;
        QVERIFY(box.writeBytes("song.mid", fixtures::midi(60)));
        QVERIFY(QDir().mkpath(box.file(QStringLiteral("pulse"))));
        QFile::setPermissions(box.file(QStringLiteral("pulse")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const QString socket = box.file(QStringLiteral("pulse/native"));
        const QString server = QStringLiteral("unix:") + socket;
        // A server of the test's own, heard by nobody, which it ends at will.
        const auto startServer = [&](QProcess &process) {
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("XDG_RUNTIME_DIR"), box.file(QStringLiteral("pulse")));
            env.insert(QStringLiteral("HOME"), box.file(QStringLiteral("pulse")));
            process.setProcessEnvironment(env);
            process.start(pulseaudio, {QStringLiteral("-n"), QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"),
                                       QStringLiteral("--use-pid-file=no"), QStringLiteral("-L"), QStringLiteral("module-null-sink"),
                                       QStringLiteral("-L"),
                                       QStringLiteral("module-native-protocol-unix auth-anonymous=1 socket=") + socket});
            return process.waitForStarted(5000);
        };
        // Whether the program has a stream on that server.
        const auto streams = [&server](qint64 pid) {
            QProcess pactl;
            pactl.start(QStringLiteral("pactl"), {QStringLiteral("-s"), server, QStringLiteral("list"), QStringLiteral("sink-inputs")});
            return pactl.waitForFinished(5000) && pactl.exitCode() == 0
                   && pactl.readAllStandardOutput().contains("application.process.id = \"" + QByteArray::number(pid) + "\"");
        };
        QProcess first;
        QVERIFY(startServer(first));
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(socket), 10000);
        RunningProgram program(box.file(QStringLiteral("drive_c")), {box.file(QStringLiteral("song.mid"))}, box.path(),
                               QStringLiteral(TARNIVOX_BINARY), [&server](QProcess &process) {
                                   QProcessEnvironment env = process.processEnvironment();
                                   env.insert(QStringLiteral("PULSE_SERVER"), server);
                                   process.setProcessEnvironment(env);
                               });
        const qint64 pid = program.process.processId();
        const QString main = Desktop::waitForWindow(pid, kTitle);
        QVERIFY(!main.isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(streams(pid), 20000);
        first.kill();
        QVERIFY(first.waitForFinished(5000));
        QFile::remove(socket);
        QProcess second;
        QVERIFY(startServer(second));
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(socket), 10000);
        // The Music tab is current: a double click plays its file again.
        Desktop::xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), main,
                          QString::number(kFileListFirstRow.x()),
                          QString::number(Desktop::geometry(main).height() - 399 + kFileListFirstRow.y()),
                          QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"),
                          QStringLiteral("--delay"), QStringLiteral("60"), QStringLiteral("1")});
        QTRY_VERIFY_WITH_TIMEOUT(streams(pid), 20000);  // an output not heard from for 5 s is made anew
        second.kill();
        second.waitForFinished(5000);
    }

    // Music in a session with less memory than the soundfont needs: the
    // music player does not play it and says why on the program's output,
    // and the program goes on, rather than being killed for want of memory
    // while the soundfont loads.
    void aSoundfontLargerThanTheSessionIsRefused()
    {
        Sandbox box;
        QVERIFY(box.writeBytes("song.mid", fixtures::midi(40)));
        QVERIFY(fixtures::writeSoundFont(box.file(QStringLiteral("big.sf2")), qint64(400) << 20));
        // Where no group can be made: an address space of the same room
        // beside the program's own, which maps most of a gigabyte untouched.
        const MemoryCage cage(qint64(250) << 20, qint64(1) << 30);
        qInfo("under %s", qPrintable(cage.describe()));
        RunningProgram program(box.file(QStringLiteral("drive_c")), {box.file(QStringLiteral("song.mid"))}, box.path(),
                               QStringLiteral(TARNIVOX_BINARY), [&](QProcess &p) {
                                   QProcessEnvironment env = p.processEnvironment();
                                   env.insert(QStringLiteral("TARNIVOX_SOUNDFONT"), box.file(QStringLiteral("big.sf2")));
                                   p.setProcessEnvironment(env);
                                   p.setProcessChannelMode(QProcess::MergedChannels);
                                   cage.enter(p);
                               });
        QVERIFY(program.process.waitForStarted(10000));
        QVERIFY(!Desktop::waitForWindow(program.process.processId(), kTitle).isEmpty());
        QByteArray said;
        QDeadlineTimer deadline(30000);
        while (!said.contains("needs more memory") && program.process.state() == QProcess::Running && !deadline.hasExpired()) {
            program.process.waitForReadyRead(200);
            said += program.process.readAll();
        }
        QVERIFY2(said.contains("big.sf2 (400 MB) needs more memory"),
                 qPrintable(QStringLiteral("%1 kills for want of memory: %2").arg(cage.oomKills()).arg(QString::fromLocal8Bit(said))));
        QCOMPARE(cage.oomKills(), 0);
        QCOMPARE(program.process.state(), QProcess::Running);
    }

    void garbageVideoSaysSo()
    {
        Sandbox box;
        QVERIFY(box.writeBytes("garbage.avi", QByteArray("not a video\n").repeated(500)));
        RunningProgram program(box.file(QStringLiteral("drive_c")), {box.file(QStringLiteral("garbage.avi"))}, box.path());
        // The message comes while the main window loads, before it shows.
        const QString message = Desktop::waitForWindow(program.process.processId(), QStringLiteral("^Tarnivox$"), 20000);
        QVERIFY2(!message.isEmpty(), "no failure message");
        Desktop::key(QStringLiteral("Return"));
        QVERIFY(!Desktop::waitForWindow(program.process.processId(), kTitle).isEmpty());
    }
};

QTEST_MAIN(TestPlayback)
#include "tst_e2e_playback.moc"
