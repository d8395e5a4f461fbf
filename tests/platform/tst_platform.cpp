/*
 * Checks where EnvDriveC puts its folder, whether a sound output is found, and which drives
 * StorageDrives lists, using real folders, sockets and environment variables. The drive C and
 * sound tests make a Sandbox, point the variables into it, then ask the class or function under
 * test. The environment belongs to the whole process, so a value set in one test is still there in
 * the next unless it is put back or replaced. Functions ending in _data supply the rows that the
 * test of the same name fetches.
 */
#include "platform/envdrivec.h"
#include "platform/soundoutput.h"
#include "platform/storagedrives.h"
#include "sandbox.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <pwd.h>
#include <unistd.h>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>

namespace {

// A socket listening at a path, as a sound server's; -1 if it could not be made.
int listenAt(const QByteArray &path)
{
    // Zeroed because the copy below takes only the path's own bytes; the zero after them ends the
    // path.
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), std::size_t(path.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    // bind() creates the socket file. After listen() the kernel completes connections by itself,
    // up to the backlog, so a client can connect although nothing here calls accept().
    if (fd < 0 || ::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof(address)) != 0 || ::listen(fd, 4) != 0)
        return -1;
    return fd;
}

}  // namespace

class TestPlatform : public QObject {
    Q_OBJECT
private slots:
    void driveCFollowsTheEnvironment()
    {
        Sandbox box;
        // Given with a trailing slash, expected back without it.
        qputenv("TARNIVOX_DRIVE_C", box.file(QStringLiteral("c/")).toUtf8());
        EnvDriveC driveC;
        QCOMPARE(driveC.location(), box.file(QStringLiteral("c")));
        QString error;
        QVERIFY(driveC.prepare(&error));
        QCOMPARE(driveC.windowsDirectory(), box.file(QStringLiteral("c/windows")));
        QVERIFY(QDir(box.file(QStringLiteral("c/windows"))).exists());
    }

    void driveCDefaultsToTheUserDataFolder()
    {
        Sandbox box;
        // The test before this one leaves the variable set, and it would decide the location here.
        qunsetenv("TARNIVOX_DRIVE_C");
        qputenv("XDG_DATA_HOME", box.path().toUtf8());
        QCOMPARE(EnvDriveC().location(), box.file(QStringLiteral("tarnivox/drive_c")));
    }

    // With no data folder named, the home folder's .local/share; with no
    // usable $HOME either (unset, empty or relative), the account's own home
    // from the user database, never the root folder.
    void driveCDefaultsToTheHomeFolder_data()
    {
        QTest::addColumn<QByteArray>("home");     // "<unset>": no HOME at all
        QTest::addColumn<QByteArray>("dataHome");
        QTest::addColumn<bool>("fromSandbox");    // else the account's home
        // "@" stands for the sandbox's own path, which is not known until the test runs.
        QTest::newRow("HOME") << QByteArray("@") << QByteArray() << true;
        QTest::newRow("relative data folder ignored") << QByteArray("@") << QByteArray("data") << true;
        QTest::newRow("HOME unset") << QByteArray("<unset>") << QByteArray() << false;
        // An empty value still sets HOME, which is a different case from removing it; hence the
        // "<unset>" marker in the row above.
        QTest::newRow("HOME empty") << QByteArray() << QByteArray() << false;
        QTest::newRow("HOME relative") << QByteArray("home") << QByteArray() << false;
    }
    void driveCDefaultsToTheHomeFolder()
    {
        QFETCH(QByteArray, home);
        QFETCH(QByteArray, dataHome);
        QFETCH(bool, fromSandbox);
        Sandbox box;
        const QByteArray savedHome = qgetenv("HOME");
        qunsetenv("TARNIVOX_DRIVE_C");
        dataHome.isEmpty() ? qunsetenv("XDG_DATA_HOME") : qputenv("XDG_DATA_HOME", dataHome);
        if (home == "<unset>")
            qunsetenv("HOME");
        else
            qputenv("HOME", home == "@" ? box.path().toUtf8() : home);
        const QString location = EnvDriveC().location();
        // Put back before the checks, since a failing check returns from the function at once.
        qputenv("HOME", savedHome);
        const passwd *account = ::getpwuid(::getuid());
        QVERIFY(account && account->pw_dir);
        const QString expectedHome = fromSandbox ? box.path() : QString::fromLocal8Bit(account->pw_dir);
        // Cleaned because an account's home may be "/": "/" + "/.local/share" would otherwise
        // begin with two slashes.
        QCOMPARE(location, QDir::cleanPath(expectedHome + QStringLiteral("/.local/share/tarnivox/drive_c")));
    }

    void driveCThatCannotBeMadeSaysWhy()
    {
        Sandbox box;
        QVERIFY(box.writeBytes("file", "x"));
        // A path below a regular file fails with ENOTDIR even for root, whom a permission fault
        // would not stop.
        qputenv("TARNIVOX_DRIVE_C", box.file(QStringLiteral("file/c")).toUtf8());
        QString error;
        QVERIFY(!EnvDriveC().prepare(&error));
        QCOMPARE(error, QStringLiteral("the folder cannot be created: Not a directory"));
        // Now the path itself is the regular file, which has a message of its own.
        qputenv("TARNIVOX_DRIVE_C", box.file(QStringLiteral("file")).toUtf8());
        QVERIFY(!EnvDriveC().prepare(&error));
        QVERIFY2(error.endsWith(QStringLiteral("is not a folder")), qPrintable(error));
    }

    // Sound is off only when no server answers and there is no sound card.
    void soundOutputIsFound_data()
    {
        QTest::addColumn<QByteArray>("pulseServer");  // "@" stands for the sandbox's socket
        QTest::addColumn<bool>("listening");
        QTest::addColumn<bool>("inRuntimeFolder");
        QTest::addColumn<bool>("reachable");
        QTest::newRow("named server answers") << QByteArray("unix:@") << true << false << true;
        QTest::newRow("named by bare path") << QByteArray("@") << true << false << true;
        // The socket file is still there, but connecting to it is refused.
        QTest::newRow("named server gone") << QByteArray("unix:@") << false << false << false;
        QTest::newRow("second of two answers") << QByteArray("unix:/nonexistent/native unix:@") << true << false << true;
        // Nothing listens in this row, yet the expected answer is true: a host's name counts
        // without a reply.
        QTest::newRow("a host, taken as there") << QByteArray("tcp:sound.example:4713") << false << false << true;
        QTest::newRow("runtime folder's server") << QByteArray() << true << true << true;
        QTest::newRow("nothing anywhere") << QByteArray() << false << true << false;
    }
    void soundOutputIsFound()
    {
        QFETCH(QByteArray, pulseServer);
        QFETCH(bool, listening);
        QFETCH(bool, inRuntimeFolder);
        QFETCH(bool, reachable);
        // A row that expects no sound can't hold where a card is present, whatever the variables
        // say.
        if (!reachable && soundCardPresent())
            QSKIP("this machine has a sound card: sound is never off here");
        if (!reachable && (QFile::exists(QStringLiteral("/run/pulse/native")) || QFile::exists(QStringLiteral("/var/run/pulse/native"))))
            QSKIP("a system-wide sound server runs here");
        Sandbox box;
        QVERIFY(box.makeFolder(QStringLiteral("pulse")));
        const QByteArray socket = QFile::encodeName(box.file(inRuntimeFolder ? QStringLiteral("pulse/native")
                                                                             : QStringLiteral("server")));
        // Bound in every row, so that the rows without a server still have a socket file: closing
        // the descriptor does not remove it.
        const int fd = listenAt(socket);
        QVERIFY(fd >= 0);
        if (!listening)
            ::close(fd);  // a socket file nobody answers at
        const QByteArray oldServer = qgetenv("PULSE_SERVER"), oldRuntime = qgetenv("XDG_RUNTIME_DIR");
        if (pulseServer.isEmpty())
            qunsetenv("PULSE_SERVER");
        else
            qputenv("PULSE_SERVER", QByteArray(pulseServer).replace('@', socket));
        // Rows outside the runtime folder get a path this test never creates, so only PULSE_SERVER
        // can lead to the socket.
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(inRuntimeFolder ? box.path() : box.file(QStringLiteral("none"))));
        // Kept until the environment is restored and the socket closed, so a mismatch leaves
        // neither behind.
        const bool found = soundOutputReachable();
        for (const auto &[name, old] : {std::pair{"PULSE_SERVER", oldServer}, std::pair{"XDG_RUNTIME_DIR", oldRuntime}}) {
            if (old.isEmpty())
                qunsetenv(name);
            else
                qputenv(name, old);
        }
        // Closed earlier in the other rows; by now that number could belong to another descriptor.
        if (listening)
            ::close(fd);
        QCOMPARE(found, reachable);
    }

    void drivesHoldTheRootAndNoPseudoFileSystems()
    {
        StorageDrives drives;
        QCOMPARE(drives.driveOf(QStringLiteral("/")), QStringLiteral("/"));
        bool hasRoot = false;
        for (const Drive &d : drives.drives()) {
            hasRoot = hasRoot || d.root == QLatin1String("/");
            // The message names the root that broke the rule.
            QVERIFY2(!d.root.startsWith(QLatin1String("/proc")) && !d.root.startsWith(QLatin1String("/sys")),
                     qPrintable(d.root));
        }
        QVERIFY(hasRoot);
    }
};

// Runs without a GUI application, so no display is needed.
QTEST_GUILESS_MAIN(TestPlatform)
#include "tst_platform.moc"
