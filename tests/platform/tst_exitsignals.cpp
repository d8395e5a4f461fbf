#include "platform/exitsignals.h"
#include "sandbox.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <csignal>
#include <cstdio>

// The test runs itself as the program under test: with "--ending MARK" it is
// a small program that ends the way the real one does. Its exit sequence
// writes MARK and the signal's number into the file MARK; with "--ending-stays"
// the sequence never finishes, as one stuck on a device would.
namespace {

int runEndingProgram(int argc, char *argv[])
{
    const bool stays = QByteArray(argv[1]) == "--ending-stays";
    const QString mark = QFile::decodeName(argv[2]);
    int status = 0;
    {
        QCoreApplication app(argc, argv);
        ExitSignals endSignals;
        QObject::connect(&endSignals, &ExitSignals::endRequested, &app, [&](int number) {
            QFile f(mark);
            if (f.open(QIODevice::WriteOnly | QIODevice::Append))
                f.write("sequence " + QByteArray::number(number) + '\n');
            f.close();
            if (!stays)
                QCoreApplication::exit(0);
        });
        QTimer::singleShot(0, [] {
            std::fputs("ready\n", stdout);
            std::fflush(stdout);
        });
        status = QCoreApplication::exec();
    }
    ExitSignals::endAsSignalled();
    return status;
}

}  // namespace

class TestExitSignals : public QObject {
    Q_OBJECT
    // Starts the ending program and waits until its event loop runs.
    static bool startEnding(QProcess &p, const QString &mark, bool stays, bool hangUpIgnored = false)
    {
        if (hangUpIgnored)
            p.setChildProcessModifier([] { std::signal(SIGHUP, SIG_IGN); });
        p.start(QCoreApplication::applicationFilePath(),
                {stays ? QStringLiteral("--ending-stays") : QStringLiteral("--ending"), mark});
        if (!p.waitForStarted(10000))
            return false;
        while (!p.canReadLine()) {
            if (!p.waitForReadyRead(20000))
                return false;
        }
        return p.readLine() == "ready\n";
    }

private slots:
    // Each signal runs the sequence on the event loop, then the process dies
    // of that very signal (a shell reports 143, 130, 129).
    void theSequenceRunsThenTheSignalEnds_data()
    {
        QTest::addColumn<int>("number");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGINT") << int(SIGINT);
        QTest::newRow("SIGHUP") << int(SIGHUP);
    }
    void theSequenceRunsThenTheSignalEnds()
    {
        QFETCH(int, number);
        Sandbox box;
        const QString mark = box.file(QStringLiteral("mark"));
        QProcess p;
        QVERIFY(startEnding(p, mark, false));
        QCOMPARE(::kill(pid_t(p.processId()), number), 0);
        QVERIFY(p.waitForFinished(20000));
        QCOMPARE(p.exitStatus(), QProcess::CrashExit);
        QCOMPARE(p.exitCode(), number);
        QCOMPARE(Sandbox::contentOf(mark), "sequence " + QByteArray::number(number) + '\n');
    }

    // Asked twice, as a person pressing Ctrl+C again at a program that does
    // not end: the second signal ends it at once.
    void aSecondSignalEndsAtOnce()
    {
        Sandbox box;
        const QString mark = box.file(QStringLiteral("mark"));
        QProcess p;
        QVERIFY(startEnding(p, mark, true));
        QCOMPARE(::kill(pid_t(p.processId()), SIGINT), 0);
        QTRY_COMPARE_WITH_TIMEOUT(Sandbox::contentOf(mark), QByteArray("sequence 2\n"), 20000);
        QVERIFY(!p.waitForFinished(200));  // the sequence does not finish by itself
        QCOMPARE(::kill(pid_t(p.processId()), SIGTERM), 0);
        QVERIFY(p.waitForFinished(20000));
        QCOMPARE(p.exitStatus(), QProcess::CrashExit);
        QCOMPARE(p.exitCode(), int(SIGTERM));
        QCOMPARE(Sandbox::contentOf(mark), QByteArray("sequence 2\n"));  // run once
    }

    // Started with hang-ups ignored (nohup), the program keeps ignoring them
    // and still ends properly on SIGTERM.
    void anIgnoredHangUpStaysIgnored()
    {
        Sandbox box;
        const QString mark = box.file(QStringLiteral("mark"));
        QProcess p;
        QVERIFY(startEnding(p, mark, false, true));
        QCOMPARE(::kill(pid_t(p.processId()), SIGHUP), 0);
        QVERIFY(!p.waitForFinished(1000));
        QCOMPARE(Sandbox::contentOf(mark), QByteArray("<missing>"));
        QCOMPARE(::kill(pid_t(p.processId()), SIGTERM), 0);
        QVERIFY(p.waitForFinished(20000));
        QCOMPARE(p.exitCode(), int(SIGTERM));
        QCOMPARE(Sandbox::contentOf(mark), "sequence " + QByteArray::number(SIGTERM) + '\n');
    }
};

int main(int argc, char *argv[])
{
    if (argc == 3 && (QByteArray(argv[1]) == "--ending" || QByteArray(argv[1]) == "--ending-stays"))
        return runEndingProgram(argc, argv);
    QCoreApplication app(argc, argv);
    TestExitSignals test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_exitsignals.moc"
