#include "commandsfixture.h"
#include "filetree.h"

#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

// Copies and moves under the faults a user meets, each run by the program's
// own routine in a process of its own, as an ordinary user (uid 65534 when
// the tests run as root, who ignores permissions). Every case ends with each
// file's checksum unchanged or the copy complete, and nothing left behind.
namespace {

using namespace filetree;

// The read-only faults are set by chmod, FullDisk and Killed by options of the helper, and Growing
// by a thread that keeps appending. VanishedSource means the source is never written.
enum class Fault { None, ReadOnlyFile, ReadOnlyFolder, ReadOnlySourceFolder, VanishedSource, FullDisk, Growing, Killed };

// One case of the matrix. The fields ok and failure are not read for a killed row, since a killed
// helper prints no result.
struct Row {
    const char *name;
    const char *operation;  // copy or move
    Fault fault;
    const char *source;     // "shm:" names a file on another file system
    const char *target;
    bool ok;
    const char *failure;    // "side reason" printed by the helper
};

const Row kRows[] = {
    {"copy onto itself", "copy", Fault::None, "src/a.jpg", "src/a.jpg", false, "destination the source and the destination are the same file"},
    {"move onto itself", "move", Fault::None, "src/a.jpg", "src/a.jpg", false, "destination the source and the destination are the same file"},
    {"copy onto a read-only file", "copy", Fault::ReadOnlyFile, "src/a.jpg", "out/a.jpg", false, "destination a file of that name is there, and you may not change it"},
    {"move onto a read-only file", "move", Fault::ReadOnlyFile, "src/a.jpg", "out/a.jpg", false, "destination a file of that name is there, and you may not change it"},
    {"copy into a read-only folder", "copy", Fault::ReadOnlyFolder, "src/a.jpg", "out/new.jpg", false, "destination you may not write in the folder"},
    {"move into a read-only folder", "move", Fault::ReadOnlyFolder, "src/a.jpg", "out/new.jpg", false, "destination you may not write in the folder"},
    {"move out of a read-only folder", "move", Fault::ReadOnlySourceFolder, "src/a.jpg", "out/new.jpg", false, "source you may not write in the folder"},
    {"a vanished source", "copy", Fault::VanishedSource, "src/gone.jpg", "out/gone.jpg", false, "source the file no longer exists"},
    {"a full disk", "copy", Fault::FullDisk, "src/a.jpg", "out/a.jpg", false, "destination the file is larger than the destination allows"},
    {"a full disk across file systems", "move", Fault::FullDisk, "shm:a.jpg", "out/a.jpg", false, "destination the file is larger than the destination allows"},
    {"a copy over a file", "copy", Fault::None, "src/a.jpg", "out/a.jpg", true, ""},
    {"a move across file systems", "move", Fault::None, "shm:a.jpg", "out/a.jpg", true, ""},
    {"a name that is not UTF-8", "copy", Fault::None, "src/caf\xe9.jpg", "out/caf\xe9.jpg", true, ""},
    {"a file growing meanwhile", "copy", Fault::Growing, "src/a.jpg", "out/a.jpg", true, ""},
    {"a kill in the middle of a copy", "copy", Fault::Killed, "src/a.jpg", "out/a.jpg", false, ""},
    {"a kill in the middle of a move across file systems", "move", Fault::Killed, "shm:a.jpg", "out/a.jpg", false, ""},
};

// Fills the bytes with a running 32-bit count, so a block that is lost, repeated or misplaced
// changes the content, which a single repeated byte would not show. A size that is no multiple of
// four is cut: for 10 bytes, three numbers make 12 and the last two go.
QByteArray pattern(qsizetype size)
{
    QByteArray bytes;
    bytes.reserve(size);
    for (quint32 i = 0; bytes.size() < size; ++i)
        bytes.append(reinterpret_cast<const char *>(&i), sizeof i);
    bytes.truncate(size);
    return bytes;
}

}  // namespace

class TestFileFaults : public QObject {
    Q_OBJECT
private slots:
    void matrix_data()
    {
        QTest::addColumn<int>("row");
        for (int i = 0; i < int(std::size(kRows)); ++i)
            QTest::newRow(kRows[i].name) << i;
    }
    void matrix()
    {
        QFETCH(int, row);
        const Row &r = kRows[row];
        QStringList arguments;
        QString why;
        // Sandboxes that the ordinary user may enter: one here, one on
        // another file system for the rows that cross.
        Sandbox box;
        QTemporaryDir shmDir(QStringLiteral("/dev/shm/tarnivox-faults-XXXXXX"));
        const QByteArray root = QFile::encodeName(box.path());
        const QByteArray shm = QFile::encodeName(shmDir.path());
        const bool crossing = QByteArray(r.source).startsWith("shm:");
        if (crossing) {
            struct stat a {};
            struct stat b {};
            if (!shmDir.isValid() || ::stat(root.constData(), &a) != 0 || ::stat(shm.constData(), &b) != 0 || a.st_dev == b.st_dev)
                QSKIP("no second file system (/dev/shm) to move across");
        }
        const auto place = [&](const QByteArray &name) {
            return name.startsWith("shm:") ? shm + '/' + name.mid(4) : root + '/' + name;
        };
        QVERIFY(box.makeFolder(QStringLiteral("src")));
        QVERIFY(box.makeFolder(QStringLiteral("out")));
        const qsizetype size = r.fault == Fault::Killed ? (48 << 20) : r.fault == Fault::FullDisk ? (1 << 20) : (64 << 10);
        const QByteArray source = place(r.source);
        const QByteArray target = place(r.target);
        if (r.fault != Fault::VanishedSource)
            QVERIFY(writeFile(source, pattern(size)));
        QVERIFY(writeFile(root + "/out/a.jpg", "precious"));
        QVERIFY(writeFile(root + "/out/other.jpg", "other"));
        chownTree(root);
        chownTree(shm);
        if (r.fault == Fault::ReadOnlyFile)
            QCOMPARE(::chmod((root + "/out/a.jpg").constData(), 0444), 0);
        if (r.fault == Fault::ReadOnlyFolder)
            QCOMPARE(::chmod((root + "/out").constData(), 0555), 0);
        if (r.fault == Fault::ReadOnlySourceFolder)
            QCOMPARE(::chmod((root + "/src").constData(), 0555), 0);

        Snapshot before;
        snapshotInto(root, {}, {}, &before);
        snapshotInto(shm, {}, "shm:", &before);

        arguments << QString::fromLatin1(r.operation) << QStringLiteral("hex:") + QString::fromLatin1(source.toHex())
                  << QStringLiteral("hex:") + QString::fromLatin1(target.toHex());
        if (r.fault == Fault::FullDisk)
            arguments << QStringLiteral("--fsize") << QString::number(64 << 10);
        if (r.fault == Fault::Killed)
            arguments << QStringLiteral("--hold");
        QStringList command = filetree::asOrdinaryUser(QStringLiteral(FAULT_HELPER), &why);
        if (command.isEmpty())
            QSKIP(qPrintable(why));
        const QString program = command.takeFirst();
        arguments = command + arguments;

        std::atomic<bool> growing{r.fault == Fault::Growing};
        std::thread writer;
        if (growing) {
            writer = std::thread([&] {
                const int fd = ::open(source.constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
                const QByteArray more = pattern(4096);
                while (growing && fd >= 0 && ::write(fd, more.constData(), more.size()) == more.size()) {
                }
                if (fd >= 0)
                    ::close(fd);
            });
        }
        QProcess helper;
        helper.start(program, arguments);
        QVERIFY(helper.waitForStarted());
        if (r.fault == Fault::Killed) {
            QVERIFY(helper.waitForReadyRead(60000));
            QCOMPARE(helper.readLine().trimmed(), QByteArray("copying"));
            helper.kill();
        }
        QVERIFY(helper.waitForFinished(120000));
        growing = false;
        if (writer.joinable())
            writer.join();
        const QByteArray output = helper.readAllStandardOutput().trimmed();

        Snapshot after;
        snapshotInto(root, {}, {}, &after);
        snapshotInto(shm, {}, "shm:", &after);
        Snapshot expected = before;
        const QByteArray sourceKey = crossing ? "shm:/" + QByteArray(r.source).mid(4) : '/' + QByteArray(r.source);
        const QByteArray targetKey = '/' + QByteArray(r.target);
        if (r.fault == Fault::Killed) {
            QCOMPARE(helper.exitStatus(), QProcess::CrashExit);
        } else if (r.ok) {
            QCOMPARE(output, QByteArray("ok"));
            expected[targetKey] = before[sourceKey];
            if (QByteArray(r.operation) == "move")
                expected.remove(sourceKey);
        } else {
            QCOMPARE(output, "failed " + QByteArray(r.failure));
        }
        if (r.fault == Fault::Growing) {
            // As far as the file had grown: a whole prefix of it, at least
            // what it held when the copy began.
            QFile grown(QFile::decodeName(source));
            QFile copy(QFile::decodeName(target));
            QVERIFY(grown.open(QIODevice::ReadOnly) && copy.open(QIODevice::ReadOnly));
            const QByteArray copied = copy.readAll();
            QVERIFY(copied.size() >= size);
            QCOMPARE(copied, grown.read(copied.size()));
            expected[sourceKey] = after[sourceKey];
            expected[targetKey] = after[targetKey];
        }
        QCOMPARE(after, expected);
    }

    // A destination folder removed while the dialog is open: Done fails,
    // names the folder and why, and changes nothing.
    void destinationRemovedWhileTheDialogIsOpen()
    {
        CommandsFixture f;
        FileCommands &files = f.files;
        Sandbox &box = f.box;
        QVERIFY(box.makeFolder(QStringLiteral("src")));
        QVERIFY(box.makeFolder(QStringLiteral("out")));
        QVERIFY(box.writeBytes("src/a.jpg", "A"));
        const QString src = box.file(QStringLiteral("src"));
        const QString out = box.file(QStringLiteral("out"));
        files.openTransfer(MediaKind::Image, FileCommands::Mode::Move, src, QStringLiteral("a.jpg"));
        QVERIFY(QDir(out).removeRecursively());
        files.done(MediaKind::Image, out);
        // Keeps the event loop running while it waits, since the outcome may arrive after done has
        // returned.
        QTRY_COMPARE(f.lists.size(), 1);
        QCOMPARE(Sandbox::contentOf(box.file(QStringLiteral("src/a.jpg"))), QByteArray("A"));
        QVERIFY(!QFileInfo::exists(out));
        // Hidden files are listed too, so a leftover whose name begins with a dot would be
        // noticed.
        QCOMPARE(QDir(src).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("a.jpg")});
        QCOMPARE(f.fakes.messages.shown.size(), 1);
        QCOMPARE(f.fakes.messages.shown.first().text,
                 QStringLiteral("Could not move a.jpg into %1: the folder no longer exists.").arg(out));
    }
};

QTEST_GUILESS_MAIN(TestFileFaults)
#include "tst_filefaults.moc"
