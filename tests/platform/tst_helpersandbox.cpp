/*
 * Checks the confinement from two sides. The table-driven test starts a probe program once per
 * row, hands it the attempt to make, and compares what it prints, or its death, with the row. The
 * last test loads a metafile through FilePictureLoader and then searches /proc for the helper
 * process this test started, to read the kernel's own record of its restrictions. Where the kernel
 * reports no seccomp state, initTestCase skips everything.
 */
#include "picturefixtures.h"
#include "sandbox.h"

#include "platform/filepictureloader.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTest>
#include <csignal>

// The metafile helper confines itself before its first job: what a decoder
// taken over by a hostile file would try is refused, or ends the helper.
class TestHelperSandbox : public QObject {
    Q_OBJECT

    static bool landlockAndSeccomp()
    {
        QFile status(QStringLiteral("/proc/self/status"));
        // The field's presence is what counts, not its value: an unconfined test process reads 0
        // here and still passes.
        return status.open(QIODevice::ReadOnly) && status.readAll().contains("Seccomp:");
    }

private slots:
    void initTestCase()
    {
        if (!landlockAndSeccomp())
            QSKIP("this system has no seccomp");
    }

    void attempts_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("outcome");  // what the probe prints, or "killed"
        const QString font = QStringLiteral("/usr/share/fonts/type1/urw-base35/NimbusSans-Regular.t1");
        QTest::newRow("reading a font") << QStringList{QStringLiteral("read-font"), font} << "done";
        QTest::newRow("reading /etc/passwd") << QStringList{QStringLiteral("read-passwd")} << "refused Permission denied";
        QTest::newRow("creating a file") << QStringList{QStringLiteral("create-file"), QDir::tempPath()} << "killed";
        QTest::newRow("connecting") << QStringList{QStringLiteral("connect")} << "killed";
        QTest::newRow("starting a program") << QStringList{QStringLiteral("exec")} << "killed";
    }
    void attempts()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, outcome);
        if (arguments.first() == QLatin1String("read-font") && !QFile::exists(arguments.last()))
            QSKIP("fonts-urw-base35 is not installed");
        QProcess probe;
        probe.start(QStringLiteral(SANDBOX_PROBE), arguments);
        QVERIFY(probe.waitForFinished(30000));
        const QString printed = QString::fromUtf8(probe.readAllStandardOutput().trimmed());
        // Comes before the outcome is compared, so a probe reporting itself unconfined fails with
        // its own words.
        QVERIFY2(!printed.startsWith(QLatin1String("unconfined")), qPrintable(printed));
        if (outcome == QLatin1String("killed")) {
            // QProcess reports death by a signal as CrashExit; a probe that was merely refused
            // would exit normally.
            QCOMPARE(probe.exitStatus(), QProcess::CrashExit);
            QVERIFY2(printed.isEmpty(), qPrintable(printed));
        } else {
            QCOMPARE(printed, outcome);
        }
    }

    // The helper drawing a metafile is confined, and the picture drawn.
    void theHelperIsConfined()
    {
        Sandbox box;
        QVERIFY(box.writeBytes("a.wmf", fixtures::placeableWmf()));
        // The loader is a temporary, gone after this statement, so the search below relies on the
        // helper outliving it.
        const Picture p = FilePictureLoader().load({box.file(QStringLiteral("a.wmf")), QSize(96, 48), 15});
        QVERIFY2(p.ok, qPrintable(p.error));
        // The helper stays a while after its job: read its status.
        QByteArray status;
        const QString self = QString::number(QCoreApplication::applicationPid());
        for (const QString &pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
            QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
            // Passes over entries that are not processes, and processes that ended since the
            // listing.
            if (!stat.open(QIODevice::ReadOnly))
                continue;
            const QByteArray line = stat.readAll();
            // The name in parentheses may itself hold spaces or parentheses, so splitting starts
            // after the last one: "42 (name) S 17 ..." gives "S" at 0 and the parent's pid, 17, at
            // 1.
            const QList<QByteArray> after = line.mid(line.lastIndexOf(')') + 2).split(' ');
            // The kernel cuts names to 15 characters, hence no closing parenthesis; the parent
            // check leaves out other programs' helpers.
            if (line.contains("(tarnivox-metafi") && after.value(1) == self.toLatin1()) {
                QFile file(QStringLiteral("/proc/%1/status").arg(pid));
                if (file.open(QIODevice::ReadOnly))
                    status = file.readAll();
            }
        }
        QVERIFY2(!status.isEmpty(), "no helper found");
        // Mode 2 means a seccomp filter is in force; the newlines and tab make the whole line
        // match.
        QVERIFY2(status.contains("\nSeccomp:\t2\n"), status.constData());
        QVERIFY2(status.contains("\nNoNewPrivs:\t1\n"), status.constData());
    }
};

QTEST_GUILESS_MAIN(TestHelperSandbox)
#include "tst_helpersandbox.moc"
