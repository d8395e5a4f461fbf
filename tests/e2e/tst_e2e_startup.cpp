#include "desktop.h"
#include "sandbox.h"
#include "needs.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <fcntl.h>
#include <unistd.h>

namespace {

const QString kTitle = QStringLiteral("^Tarnivox 98 1.0 Beta 1$");

}  // namespace

class TestStartup : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        TARNIVOX_NEED(!Desktop::display().isEmpty(), "test display");
    }

    void startsNarrowCentredAndClosesFromTheFileMenu_data()
    {
        QTest::addColumn<QByteArray>("windirBefore");  // "<none>": no file
        QTest::addColumn<bool>("rewritten");
        QTest::newRow("first run") << QByteArray("<none>") << true;
        QTest::newRow("existing used unchanged") << QByteArray("/elsewhere/win/\r\n") << false;
        QTest::newRow("empty rewritten") << QByteArray() << true;
    }
    void startsNarrowCentredAndClosesFromTheFileMenu()
    {
        QFETCH(QByteArray, windirBefore);
        QFETCH(bool, rewritten);
        Sandbox box;
        const QString driveC = box.file(QStringLiteral("drive_c"));
        // In the first-run row the test makes not even the folder, so the windir.cfg compared
        // below has to come from the program.
        if (windirBefore != "<none>") {
            QVERIFY(box.makeFolder(QStringLiteral("drive_c")));
            QVERIFY(box.writeBytes("drive_c/windir.cfg", windirBefore));
        }
        RunningProgram program(driveC, {}, box.path());
        QVERIFY(program.process.waitForStarted());
        const QString window = Desktop::waitForWindow(program.process.processId(), kTitle);
        QVERIFY2(!window.isEmpty(), "the main window did not appear");

        const QByteArray expected = rewritten ? QFile::encodeName(driveC) + "/windows/\r\n" : windirBefore;
        QCOMPARE(Sandbox::contentOf(driveC + QStringLiteral("/windir.cfg")), expected);
        const QRect r = Desktop::geometry(window);
        QCOMPARE(r.width(), 396);             // 5940 twips
        // (15360 - 5940) / 2 is 4710 twips, at 15 twips a pixel x = 314.
        QCOMPARE(r.x(), (15360 - 5940) / 2 / 15);  // centred on the 1024-pixel screen

        // Counted before the click, because the open menu is recognised as one window more.
        const qsizetype before = Desktop::windows(program.process.processId()).size();
        Desktop::click(window, 12, 8);  // the File menu
        // A key pressed before the menu maps goes to the window; a loaded machine maps it late.
        QTRY_VERIFY2_WITH_TIMEOUT(Desktop::windows(program.process.processId()).size() > before, "the File menu did not open",
                                  10000);
        Desktop::key(QStringLiteral("c"));  // "&Close"
        QVERIFY2(program.process.waitForFinished(10000), "the program did not end");
        QCOMPARE(program.process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.process.exitCode(), 0);
    }

    void toolbarButtonClosesTheProgram()
    {
        Sandbox box;
        RunningProgram program(box.file(QStringLiteral("drive_c")), {}, box.path());
        const QString window = Desktop::waitForWindow(program.process.processId(), kTitle);
        QVERIFY(!window.isEmpty());
        // The window less the 399 pixels below the menu bar leaves the bar's own height, which the
        // toolbar's y must be counted from.
        const int menuBarHeight = Desktop::geometry(window).height() - 399;
        Desktop::click(window, 4320 / 15 + 19, menuBarHeight + 120 / 15 + 19);  // "Close Tarnivox"
        QVERIFY2(program.process.waitForFinished(10000), "the program did not end");
        QCOMPARE(program.process.exitCode(), 0);
    }

    // Started with its output going into a pipe nobody reads any more (a
    // terminal closed, a log's reader gone), the program's first warning
    // (no runtime folder named) must not end it: its window shows, it works,
    // and it closes as asked.
    void outputIntoAClosedPipeEndsNothing()
    {
        Sandbox box;
        int ends[2];
        QCOMPARE(::pipe2(ends, O_CLOEXEC), 0);
        ::close(ends[0]);
        const int written = ends[1];
        RunningProgram program(box.file(QStringLiteral("drive_c")), {}, box.path(), QStringLiteral(TARNIVOX_BINARY),
                               [written](QProcess &p) {
                                   QProcessEnvironment env = p.processEnvironment();
                                   env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
                                   p.setProcessEnvironment(env);
                                   p.setChildProcessModifier([written] {
                                       ::dup2(written, STDOUT_FILENO);
                                       ::dup2(written, STDERR_FILENO);
                                   });
                               });
        ::close(written);
        const QString window = Desktop::waitForWindow(program.process.processId(), kTitle);
        QVERIFY2(!window.isEmpty(), program.process.waitForFinished(0) || program.process.state() == QProcess::NotRunning
                                        ? "the program ended before its window showed"
                                        : "the window never showed");
        const int menuBarHeight = Desktop::geometry(window).height() - 399;
        Desktop::click(window, 4320 / 15 + 19, menuBarHeight + 120 / 15 + 19);  // "Close Tarnivox"
        QVERIFY2(program.process.waitForFinished(10000), "the program did not end");
        QCOMPARE(program.process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.process.exitCode(), 0);
    }

    // Where the user may start too few threads more, the program says so and
    // ends at once, before any window: Qt's painting would wait for good on a
    // thread that could not start. Run as an ordinary user (the limit does
    // not hold for root), from a copy of the program that user can reach.
    void tooFewThreadsAreRefusedAtOnce()
    {
        const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
        const QString prlimit = QStandardPaths::findExecutable(QStringLiteral("prlimit"));
        if (::getuid() != 0 || setpriv.isEmpty() || prlimit.isEmpty())
            QSKIP("needs root with setpriv and prlimit, to run the program as another user under a thread limit");
        QTemporaryDir reachable;
        QVERIFY(reachable.isValid());
        QVERIFY(QFile::setPermissions(reachable.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                            | QFile::ReadOther | QFile::ExeOther));
        const QString copy = reachable.filePath(QStringLiteral("tarnivox"));
        QVERIFY(QFile::copy(QStringLiteral(TARNIVOX_BINARY), copy));
        QProcess program;
        program.setWorkingDirectory(reachable.path());
        program.start(setpriv, {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                                QStringLiteral("--clear-groups"), prlimit, QStringLiteral("--nproc=8"), copy});
        QVERIFY(program.waitForStarted());
        QVERIFY2(program.waitForFinished(10000), "the program went on under the limit");
        const QByteArray said = program.readAllStandardError();
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);  // not aborted
        QCOMPARE(program.exitCode(), 1);
        QVERIFY2(said.contains("Tarnivox cannot start: this session lets it start only"), said.constData());
    }

    // Under a limit on its address space too small for its libraries and its
    // threads, the program says so and ends at once, before any window: it
    // was aborted, crashed, or froze at its first paint.
    void tooLittleAddressSpaceIsRefusedAtOnce()
    {
        const QString prlimit = QStandardPaths::findExecutable(QStringLiteral("prlimit"));
        if (prlimit.isEmpty())
            QSKIP("needs prlimit, to run the program under an address space limit");
        QProcess program;
        program.start(prlimit, {QStringLiteral("--as=%1").arg(1500LL * 1024 * 1024), QStringLiteral(TARNIVOX_BINARY)});
        QVERIFY(program.waitForStarted());
        QVERIFY2(program.waitForFinished(10000), "the program went on under the limit");
        const QByteArray said = program.readAllStandardError();
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);  // not aborted
        QCOMPARE(program.exitCode(), 1);
        QVERIFY2(said.contains("Tarnivox cannot start: this session lets it use only 1500 MB of address space"),
                 said.constData());
    }
};

QTEST_GUILESS_MAIN(TestStartup)
#include "tst_e2e_startup.moc"
