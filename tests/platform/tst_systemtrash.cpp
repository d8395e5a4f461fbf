#include "filetree.h"
#include "sandbox.h"

#include <QProcess>
#include <QTest>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

// Delete File through the desktop's trash, under the faults an ordinary user
// meets, each run by the program's own routine in a process of its own as
// that user (uid 65534 when the tests run as root, who ignores permissions).
// Every case ends with the file in a trash whose record leads back to the
// same bytes, or left where it was with the reason no trash took it (the
// program then asks before it deletes it for good), or left where it was; and
// nothing new anywhere but in a trash.
namespace {

using namespace filetree;

uid_t testUser() { return ::getuid() == 0 ? kNobody : ::getuid(); }

QByteArray readFile(const QByteArray &path)
{
    QFile f;
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || !f.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        return "<unreadable>";
    return f.readAll();
}

QByteArray recordedPath(const QByteArray &info)
{
    bool inGroup = false;
    for (const QByteArray &line : info.split('\n')) {
        if (line.startsWith('['))
            inGroup = line == "[Trash Info]";
        else if (inGroup && line.startsWith("Path="))
            return QByteArray::fromPercentEncoding(line.mid(5));
    }
    return {};
}

enum class Fault { None, InfoUnwritable, FilesUnwritable, HomeUnwritable, ReadOnlyFolder, OtherDisk, OtherDiskNoTrash };

struct Row {
    const char *name;
    QByteArray fileName;
    Fault fault;
    const char *outcome;  // trashed, notrash or failed, as the helper prints it
};

const Row kRows[] = {
    {"plain", "plain.jpg", Fault::None, "trashed"},
    {"blanks, percent and hash", " sp ace%25 #.jpg", Fault::None, "trashed"},
    {"a newline", "new\nline.jpg", Fault::None, "trashed"},
    {"not UTF-8", "caf\xe9.jpg", Fault::None, "trashed"},
    {"trash info unwritable", "plain.jpg", Fault::InfoUnwritable, "notrash"},
    {"trash files unwritable", "plain.jpg", Fault::FilesUnwritable, "notrash"},
    {"HOME unwritable", "plain.jpg", Fault::HomeUnwritable, "notrash"},
    {"a read-only folder", "plain.jpg", Fault::ReadOnlyFolder, "failed you may not write in the folder"},
    {"another disk with a trash at its top", "new\nline%.jpg", Fault::OtherDisk, "trashed"},
    {"another disk without one", "plain.jpg", Fault::OtherDiskNoTrash, "notrash"},
    // Its record would need a name longer than the disk allows.
    {"a name of 250 bytes", QByteArray(246, 'n') + ".jpg", Fault::None, "notrash"},
};

}  // namespace

// A disk of the test's own, mounted in its sandbox until the test ends.
struct MountedDisk {
    ~MountedDisk()
    {
        if (!path.isEmpty())
            ::umount2(path.constData(), MNT_DETACH);
    }
    QByteArray path;
};

class TestSystemTrash : public QObject {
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
        QString why;
        QStringList arguments = filetree::asOrdinaryUser(QStringLiteral(TRASH_HELPER), &why);
        if (arguments.isEmpty())
            QSKIP(qPrintable(why));
        const QString program = arguments.takeFirst();
        Sandbox box;
        MountedDisk disk;
        const QByteArray root = QFile::encodeName(box.path());
        const bool otherDisk = r.fault == Fault::OtherDisk || r.fault == Fault::OtherDiskNoTrash;
        QVERIFY(box.makeFolder(QStringLiteral("home")));
        QVERIFY(box.makeFolder(QStringLiteral("browsed")));
        QVERIFY(box.makeFolder(QStringLiteral("disk")));
        QTemporaryDir images;
        if (otherDisk) {
            // A disk of its own, as a USB stick would be (GIO keeps no trash
            // on memory file systems such as /dev/shm), whose top anyone
            // may write in.
            const QString image = images.filePath(QStringLiteral("disk.img"));
            QFile file(image);
            if (::getuid() != 0 || !file.open(QIODevice::WriteOnly) || !file.resize(8 << 20))
                QSKIP("no second disk: mounting one needs root");
            file.close();
            QProcess make;
            make.start(QStringLiteral("mkfs.ext2"), {QStringLiteral("-q"), QStringLiteral("-F"), image});
            QProcess mount;
            if (!make.waitForFinished(30000) || make.exitCode() != 0)
                QSKIP("no mkfs.ext2 to make a second disk with");
            mount.start(QStringLiteral("mount"), {QStringLiteral("-o"), QStringLiteral("loop"), image, QFile::decodeName(root + "/disk")});
            if (!mount.waitForFinished(30000) || mount.exitCode() != 0)
                QSKIP("no loop device to mount a second disk on");
            disk.path = root + "/disk";
            QVERIFY(::rmdir((root + "/disk/lost+found").constData()) == 0);
        }
        const QByteArray folder = otherDisk ? root + "/disk" : root + "/browsed";
        const QByteArray topTrash = root + "/disk/.Trash-" + QByteArray::number(testUser());
        const QByteArray path = folder + '/' + r.fileName;
        QVERIFY(writeFile(path, "the bytes of " + r.fileName));
        QVERIFY(writeFile(root + "/browsed/other.jpg", "other"));
        const QByteArray trash = root + "/home/.local/share/Trash";
        if (r.fault == Fault::InfoUnwritable || r.fault == Fault::FilesUnwritable) {
            QVERIFY(box.makeFolder(QStringLiteral("home/.local/share/Trash/files")));
            QVERIFY(box.makeFolder(QStringLiteral("home/.local/share/Trash/info")));
        }
        if (r.fault == Fault::OtherDiskNoTrash)
            QVERIFY(writeFile(topTrash, "not a folder"));
        chownTree(root);
        if (otherDisk)
            QCOMPARE(::chmod((root + "/disk").constData(), 01777), 0);
        if (r.fault == Fault::InfoUnwritable)
            QCOMPARE(::chmod((trash + "/info").constData(), 0555), 0);
        if (r.fault == Fault::FilesUnwritable)
            QCOMPARE(::chmod((trash + "/files").constData(), 0555), 0);
        if (r.fault == Fault::HomeUnwritable)
            QCOMPARE(::chmod((root + "/home").constData(), 0555), 0);
        if (r.fault == Fault::ReadOnlyFolder)
            QCOMPARE(::chmod((root + "/browsed").constData(), 0555), 0);

        const auto snapshot = [&] {
            Snapshot s;
            snapshotInto(root, {}, {}, &s);
            return s;
        };
        const Snapshot before = snapshot();
        const QByteArray sourceKey = (otherDisk ? "/disk/" : "/browsed/") + r.fileName;
        QVERIFY(before.contains(sourceKey));

        QProcess helper;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), QFile::decodeName(root + "/home"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), QFile::decodeName(root + "/home/.local/share"));
        helper.setProcessEnvironment(env);
        helper.start(program, arguments << QStringLiteral("hex:") + QString::fromLatin1(path.toHex()));
        QVERIFY(helper.waitForFinished(60000));
        const QByteArray output = helper.readAllStandardOutput().trimmed();
        QVERIFY2(output.startsWith(r.outcome), output.constData());
        ::chmod((root + "/home").constData(), 0755);
        ::chmod((root + "/browsed").constData(), 0755);

        const Snapshot after = snapshot();
        const QByteArray trashKey = otherDisk ? topTrash.mid(root.size()) : QByteArray("/home/.local/share/Trash");
        // Nothing new but in a trash; nothing gone but the file.
        for (auto it = after.begin(); it != after.end(); ++it) {
            if (!before.contains(it.key())) {
                const bool inTrash = it.key().startsWith(trashKey);
                const bool onTheWay = it.value() == "folder" && trashKey.startsWith(it.key());  // .local/, .local/share/
                QVERIFY2(inTrash || onTheWay, it.key().constData());
            }
        }
        for (auto it = before.begin(); it != before.end(); ++it) {
            if (it.key() != sourceKey)
                QVERIFY2(after.value(it.key()) == it.value(), it.key().constData());
        }
        if (!QByteArray(r.outcome).startsWith("trashed")) {
            QCOMPARE(after.value(sourceKey), before.value(sourceKey));
            return;
        }
        QVERIFY(!after.contains(sourceKey));
        // In the trash, whole, with a record that names it by its exact bytes:
        // the absolute path in the home trash, the path below the disk's top
        // in a trash there.
        const QByteArray files = trashKey + "/files/";
        QList<QByteArray> trashed;
        for (auto it = after.begin(); it != after.end(); ++it) {
            if (it.key().startsWith(files) && it.value() != "folder")
                trashed.append(it.key());
        }
        QCOMPARE(trashed.size(), 1);
        QCOMPARE(after.value(trashed.first()), before.value(sourceKey));
        const QByteArray storedName = trashed.first().mid(files.size());
        const QByteArray recorded = recordedPath(readFile(root + trashKey + "/info/" + storedName + ".trashinfo"));
        const QByteArray expected = otherDisk ? QByteArray(r.fileName) : path;
        QCOMPARE(recorded, expected);
    }
};

QTEST_GUILESS_MAIN(TestSystemTrash)
#include "tst_systemtrash.moc"
