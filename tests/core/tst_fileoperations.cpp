#include "core/filecommands.h"
#include "fs/fileoperations.h"
#include "fs/nativepath.h"
#include "core/session.h"
#include "commandsfixture.h"
#include "sharedstate.h"
#include "fakeports.h"

#include <QDir>
#include <QSignalSpy>
#include <QTest>
#include <csignal>
#include <sys/resource.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QTemporaryDir>
#include <utility>

namespace {

QString fileIn(const Sandbox &box, const char *name) { return box.file(QString::fromLatin1(name)); }

bool onOneDisk(const QString &a, const QString &b)
{
    struct stat sa {};
    struct stat sb {};
    return ::stat(QFile::encodeName(a).constData(), &sa) == 0 && ::stat(QFile::encodeName(b).constData(), &sb) == 0
           && sa.st_dev == sb.st_dev;
}

}  // namespace

class TestFileOperations : public QObject {
    Q_OBJECT
    Sandbox home_;

private slots:
    // Deleted files go to a trash of the test's own.
    void initTestCase()
    {
        QVERIFY(home_.makeFolder(QStringLiteral("share")));
        qputenv("XDG_DATA_HOME", QFile::encodeName(home_.file(QStringLiteral("share"))));
    }

    // What each operation leaves behind: the source's content, the target's.
    void operations_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("target");  // relative; "" for delete
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QByteArray>("sourceAfter");
        QTest::addColumn<QByteArray>("targetAfter");
        QTest::newRow("copy") << "copy" << "out/a.jpg" << true << QByteArray("A") << QByteArray("A");
        QTest::newRow("copy over a file") << "copy" << "out/old.jpg" << true << QByteArray("A") << QByteArray("A");
        QTest::newRow("copy onto itself") << "copy" << "a.jpg" << false << QByteArray("A") << QByteArray("A");
        QTest::newRow("copy onto a folder") << "copy" << "out" << false << QByteArray("A") << QByteArray("<missing>");
        QTest::newRow("move") << "move" << "out/a.jpg" << true << QByteArray("<missing>") << QByteArray("A");
        QTest::newRow("move over a file") << "move" << "out/old.jpg" << true << QByteArray("<missing>") << QByteArray("A");
        QTest::newRow("move onto itself") << "move" << "a.jpg" << false << QByteArray("A") << QByteArray("A");
        QTest::newRow("delete") << "delete" << "" << true << QByteArray("<missing>") << QByteArray("<missing>");
    }
    void operations()
    {
        QFETCH(QString, operation);
        QFETCH(QString, target);
        QFETCH(bool, ok);
        QFETCH(QByteArray, sourceAfter);
        QFETCH(QByteArray, targetAfter);
        Sandbox box;
        QVERIFY(box.makeFolder(QStringLiteral("out")));
        QVERIFY(box.writeBytes("a.jpg", "A"));
        QVERIFY(box.writeBytes("out/old.jpg", "old"));
        const QString source = fileIn(box, "a.jpg");
        const QString to = box.file(target);
        const fileops::Result result = operation == "copy" ? fileops::copyFile(source, to)
                                       : operation == "move" ? fileops::moveFile(source, to)
                                                             : fileops::removeFile(source);
        QCOMPARE(result.ok, ok);
        QCOMPARE(result.error.isEmpty(), ok);
        QCOMPARE(Sandbox::contentOf(source), sourceAfter);
        if (!target.isEmpty() && target != "out")
            QCOMPARE(Sandbox::contentOf(to), targetAfter);
        QCOMPARE(QDir(box.file(QStringLiteral("out"))).entryList(QDir::Files | QDir::Hidden).size(),
                 target == "out/a.jpg" && ok ? 2 : 1);  // nothing left over beside the target
    }

    void foldersAreNeverRemoved()
    {
        Sandbox box;
        QVERIFY(box.makeFolder(QStringLiteral("keep")));
        QVERIFY(!fileops::removeFile(fileIn(box, "keep")).ok);
        QVERIFY(!fileops::removeFile(fileIn(box, "keep") + QLatin1Char('/')).ok);
        QVERIFY(!fileops::moveFile(fileIn(box, "keep"), fileIn(box, "moved")).ok);
        QVERIFY(QDir(fileIn(box, "keep")).exists());
    }

    // A pipe named like a picture is refused at once, never waited on.
    void aPipeIsNotCopied()
    {
        Sandbox box;
        QCOMPARE(::mkfifo(qPrintable(fileIn(box, "pipe.jpg")), 0644), 0);
        QVERIFY(!fileops::copyFile(fileIn(box, "pipe.jpg"), fileIn(box, "copy.jpg")).ok);
        QVERIFY(!QFile::exists(fileIn(box, "copy.jpg")));
    }

    // A name that is not UTF-8 is copied and removed as itself, never as its look-alike.
    void namesThatAreNotUtf8()
    {
        Sandbox box;
        QVERIFY(box.writeBytes("caf\xe9.jpg", "latin"));
        QVERIFY(box.writeBytes("caf\xc3\xa9.jpg", "utf8"));
        const QString latin = nativepath::fromNative(QFile::encodeName(box.path()) + "/caf\xe9.jpg");
        QVERIFY(fileops::copyFile(latin, latin + QStringLiteral(".copy")).ok);
        QCOMPARE(Sandbox::contentOf(box.file(QStringLiteral("café.jpg"))), QByteArray("utf8"));
        QVERIFY(fileops::removeFile(latin).ok);
        QVERIFY(!nativepath::exists(latin));
        QVERIFY(nativepath::exists(latin + QStringLiteral(".copy")));
        QCOMPARE(Sandbox::contentOf(box.file(QStringLiteral("café.jpg"))), QByteArray("utf8"));
    }

    // A copy that runs out of room leaves the file it would have replaced
    // whole, and nothing of its own behind. The process's file-size limit
    // stands in for a full disk.
    void aFailedCopyLosesNothing()
    {
        Sandbox box;
        QVERIFY(box.makeFolder(QStringLiteral("out")));
        QVERIFY(box.writeBytes("big.jpg", QByteArray(256 * 1024, 'B')));
        QVERIFY(box.writeBytes("out/big.jpg", "precious"));
        rlimit before{};
        getrlimit(RLIMIT_FSIZE, &before);
        const auto previous = std::signal(SIGXFSZ, SIG_IGN);
        const rlimit small{64 * 1024, before.rlim_max};
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
        const fileops::Result copied = fileops::copyFile(fileIn(box, "big.jpg"), fileIn(box, "out/big.jpg"));
        const QByteArray kept = Sandbox::contentOf(fileIn(box, "out/big.jpg"));
        const int entries = QDir(fileIn(box, "out")).entryList(QDir::Files | QDir::Hidden).size();
        const fileops::Result moved = fileops::moveFile(fileIn(box, "big.jpg"), fileIn(box, "out/big.jpg"));
        setrlimit(RLIMIT_FSIZE, &before);
        std::signal(SIGXFSZ, previous);
        QVERIFY(!copied.ok);
        QVERIFY(!copied.error.isEmpty());
        QCOMPARE(kept, QByteArray("precious"));
        QCOMPARE(entries, 1);
        // On one file system a move is a rename, which needs no room.
        QVERIFY(moved.ok);
        QCOMPARE(Sandbox::contentOf(fileIn(box, "out/big.jpg")).size(), 256 * 1024);
    }

    // The pop-up commands: each sets the kind's path field, then acts. A
    // copy or a move runs on; the list is read again when it ends.
    void commands()
    {
        FakePorts fakes;
        Session session(fakes.ports(), QString());
        FileCommands &files = session.files();
        QSignalSpy shown(&files, &FileCommands::transferShown);
        QSignalSpy closed(&files, &FileCommands::transferClosed);
        QSignalSpy lists(&files, &FileCommands::listChanged);
        Sandbox &box = fakes.box;
        QVERIFY(box.makeFolder(QStringLiteral("music")));
        QVERIFY(box.makeFolder(QStringLiteral("out")));
        QVERIFY(box.writeBytes("music/a.mid", "A"));
        QVERIFY(box.writeBytes("music/b.mid", "B"));
        const QString music = fileIn(box, "music");

        files.deleteFile(MediaKind::Music, music, QString());  // nothing selected
        QCOMPARE(session.state().currentFile(MediaKind::Music), music + QLatin1Char('/'));
        QVERIFY(QDir(music).exists());
        QVERIFY(fakes.messages.shown.isEmpty());

        files.openTransfer(MediaKind::Music, FileCommands::Mode::Copy, music, QStringLiteral("a.mid"));
        files.openTransfer(MediaKind::Music, FileCommands::Mode::Move, music, QStringLiteral("a.mid"));
        QCOMPARE(shown.size(), 2);  // the same dialog, brought forward
        QCOMPARE(session.state().currentFile(MediaKind::Music), fileIn(box, "music/a.mid"));
        QCOMPARE(files.transferName(MediaKind::Music), QStringLiteral("a.mid"));
        QCOMPARE(files.transferMode(MediaKind::Music), FileCommands::Mode::Move);
        files.done(MediaKind::Music, fileIn(box, "out"));
        QCOMPARE(closed.size(), 1);  // at once, while the move runs on
        QVERIFY(!files.transferOpen(MediaKind::Music));
        QTRY_COMPARE(lists.size(), 2);
        QCOMPARE(Sandbox::contentOf(fileIn(box, "out/a.mid")), QByteArray("A"));
        QCOMPARE(Sandbox::contentOf(fileIn(box, "music/a.mid")), QByteArray("<missing>"));

        // Copying into the file's own folder fails, says why, and changes nothing.
        files.openTransfer(MediaKind::Music, FileCommands::Mode::Move, music, QStringLiteral("b.mid"));
        files.done(MediaKind::Music, music);
        QTRY_COMPARE(lists.size(), 3);
        QCOMPARE(Sandbox::contentOf(fileIn(box, "music/b.mid")), QByteArray("B"));
        QCOMPARE(fakes.messages.shown.size(), 1);
        QCOMPARE(fakes.messages.shown.first().text,
                 QStringLiteral("Could not move b.mid into %1: the source and the destination are the same file.").arg(music));
        QCOMPARE(closed.size(), 2);

        // Delete moves the file to the trash, from where it can come back;
        // the list is read again once it is there.
        files.deleteFile(MediaKind::Music, music, QStringLiteral("b.mid"));
        QTRY_COMPARE(lists.size(), 4);
        QVERIFY(!QFile::exists(fileIn(box, "music/b.mid")));
        QCOMPARE(Sandbox::contentOf(fileIn(box, "trash/b.mid")), QByteArray("B"));
        QCOMPARE(fakes.messages.shown.size(), 1);
        for (const QList<QVariant> &change : lists)
            QCOMPARE(change.at(0).value<MediaKind>(), MediaKind::Music);

        files.openTransfer(MediaKind::Image, FileCommands::Mode::Copy, music, QStringLiteral("x"));
        files.cancel(MediaKind::Image);
        QCOMPARE(closed.size(), 3);
        QCOMPARE(lists.size(), 4);
    }

    // Where the trash cannot take the file, the person is asked before it is
    // deleted for good, and No leaves it where it was; where it cannot be
    // deleted, it stays and the person is told why. Each time the list is
    // read again.
    void deleteOutcomes_data()
    {
        QTest::addColumn<int>("answer");  // Trash::Outcome
        QTest::addColumn<bool>("yes");    // the person's answer, if asked
        QTest::addColumn<QByteArray>("left");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("lists");
        QTest::newRow("trashed") << int(Trash::Outcome::Trashed) << false << QByteArray("<missing>") << false << QString() << 1;
        QTest::newRow("no trash, kept") << int(Trash::Outcome::NoTrash) << false << QByteArray("B") << true << QString() << 1;
        QTest::newRow("no trash, deleted for good")
            << int(Trash::Outcome::NoTrash) << true << QByteArray("<missing>") << true << QString() << 2;
        QTest::newRow("the trash failed") << int(Trash::Outcome::Failed) << true << QByteArray("B") << false
                                          << QStringLiteral("Could not delete b.mid from %1: no trash here.") << 1;
    }
    void deleteOutcomes()
    {
        QFETCH(int, answer);
        QFETCH(bool, yes);
        QFETCH(QByteArray, left);
        QFETCH(bool, asked);
        QFETCH(QString, message);
        QFETCH(int, lists);
        CommandsFixture f;
        QVERIFY(f.box.makeFolder(QStringLiteral("music")));
        QVERIFY(f.box.writeBytes("music/b.mid", "B"));
        const QString music = fileIn(f.box, "music");
        f.fakes.trash.answer = {static_cast<Trash::Outcome>(answer), QStringLiteral("no trash here")};
        f.fakes.messages.answer = yes;
        f.files.deleteFile(MediaKind::Music, music, QStringLiteral("b.mid"));
        QTRY_COMPARE(f.lists.size(), lists);
        QCOMPARE(Sandbox::contentOf(fileIn(f.box, "music/b.mid")), left);
        QCOMPARE(f.fakes.trash.asked, QStringList{fileIn(f.box, "music/b.mid")});
        QCOMPARE(f.fakes.messages.asked.size(), asked ? 1 : 0);
        if (asked)
            QCOMPARE(f.fakes.messages.asked.first().text,
                     QStringLiteral("b.mid cannot go to the trash: no trash here.\n\nDelete it for good from %1? "
                                    "It cannot be brought back.")
                         .arg(music));
        QCOMPARE(f.fakes.messages.shown.size(), message.isEmpty() ? 0 : 1);
        if (!message.isEmpty())
            QCOMPARE(f.fakes.messages.shown.first().text, message.arg(music));
    }

    // A copy or a move onto a file of the same name replaces it, as the
    // command promises, but the replaced file goes to the trash first, from
    // where it can come back; where the trash cannot take it, nothing
    // changes and the person is told why. A move's source goes only when
    // its copy is in place.
    void aReplacedFileGoesToTheTrash_data()
    {
        QTest::addColumn<int>("mode");    // FileCommands::Mode
        QTest::addColumn<int>("answer");  // Trash::Outcome
        QTest::addColumn<QByteArray>("there");
        QTest::addColumn<QByteArray>("trashed");
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<QString>("message");
        const QString noTrash = QStringLiteral("Could not %1 a.mid into %2: a file of that name is there, and the "
                                               "trash cannot take it: no trash here.");
        QTest::newRow("copy") << int(FileCommands::Mode::Copy) << int(Trash::Outcome::Trashed) << QByteArray("NEW")
                              << QByteArray("OLD") << QByteArray("NEW") << QString();
        QTest::newRow("move") << int(FileCommands::Mode::Move) << int(Trash::Outcome::Trashed) << QByteArray("NEW")
                              << QByteArray("OLD") << QByteArray("<missing>") << QString();
        QTest::newRow("copy, no trash") << int(FileCommands::Mode::Copy) << int(Trash::Outcome::NoTrash)
                                        << QByteArray("OLD") << QByteArray("<missing>") << QByteArray("NEW")
                                        << noTrash.arg(QStringLiteral("copy"));
        QTest::newRow("move, no trash") << int(FileCommands::Mode::Move) << int(Trash::Outcome::NoTrash)
                                        << QByteArray("OLD") << QByteArray("<missing>") << QByteArray("NEW")
                                        << noTrash.arg(QStringLiteral("move"));
    }
    void aReplacedFileGoesToTheTrash()
    {
        QFETCH(int, mode);
        QFETCH(int, answer);
        QFETCH(QByteArray, there);
        QFETCH(QByteArray, trashed);
        QFETCH(QByteArray, source);
        QFETCH(QString, message);
        CommandsFixture f;
        QVERIFY(f.box.makeFolder(QStringLiteral("music")));
        QVERIFY(f.box.makeFolder(QStringLiteral("out")));
        QVERIFY(f.box.writeBytes("music/a.mid", "NEW"));
        QVERIFY(f.box.writeBytes("out/a.mid", "OLD"));
        f.fakes.trash.answer = {static_cast<Trash::Outcome>(answer), QStringLiteral("no trash here")};
        f.files.openTransfer(MediaKind::Music, static_cast<FileCommands::Mode>(mode), fileIn(f.box, "music"),
                             QStringLiteral("a.mid"));
        f.files.done(MediaKind::Music, fileIn(f.box, "out"));
        QTRY_COMPARE(f.lists.size(), 1);
        QCOMPARE(f.fakes.trash.asked, QStringList{fileIn(f.box, "out/a.mid")});
        QCOMPARE(Sandbox::contentOf(fileIn(f.box, "out/a.mid")), there);
        QCOMPARE(Sandbox::contentOf(fileIn(f.box, "trash/a.mid")), trashed);
        QCOMPARE(Sandbox::contentOf(fileIn(f.box, "music/a.mid")), source);
        QCOMPARE(QDir(fileIn(f.box, "out")).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("a.mid")});
        QCOMPARE(f.fakes.messages.shown.size(), message.isEmpty() ? 0 : 1);
        if (!message.isEmpty())
            QCOMPARE(f.fakes.messages.shown.first().text, message.arg(fileIn(f.box, "out")));
    }

    // The file and its name are taken when the command is chosen: another
    // file selected in the list before Done is neither copied nor replaced.
    void theNameIsFixedWhenTheCommandIsChosen()
    {
        CommandsFixture f;
        FileCommands &files = f.files;
        Sandbox &box = f.box;
        QVERIFY(box.makeFolder(QStringLiteral("music")));
        QVERIFY(box.writeBytes("music/a.mid", "A"));
        QVERIFY(box.writeBytes("music/b.mid", "B"));
        const QString music = fileIn(box, "music");
        files.openTransfer(MediaKind::Music, FileCommands::Mode::Copy, music, QStringLiteral("a.mid"));
        setCurrentFile(f.session, MediaKind::Music, fileIn(box, "music/b.mid"));  // another file played meanwhile
        files.done(MediaKind::Music, music);
        QTRY_COMPARE(f.lists.size(), 1);
        QCOMPARE(Sandbox::contentOf(fileIn(box, "music/b.mid")), QByteArray("B"));
        QCOMPARE(Sandbox::contentOf(fileIn(box, "music/a.mid")), QByteArray("A"));
        QCOMPARE(f.fakes.messages.shown.size(), 1);
    }

    // A copy over a file keeps that file's permissions; a new copy gets the
    // source's (less the umask); a move keeps the source's and its times.
    void permissionsAndTimes()
    {
        Sandbox box;
        QVERIFY(box.makeFolder(QStringLiteral("out")));
        QVERIFY(box.writeBytes("a.jpg", "A"));
        QVERIFY(box.writeBytes("out/kept.jpg", "old"));
        const QByteArray source = QFile::encodeName(fileIn(box, "a.jpg"));
        QCOMPARE(::chmod(source.constData(), 0640), 0);
        QCOMPARE(::chmod(QFile::encodeName(fileIn(box, "out/kept.jpg")).constData(), 0604), 0);
        const struct timespec old[2] = {{1000000000, 0}, {1000000000, 123456789}};
        QCOMPARE(::utimensat(AT_FDCWD, source.constData(), old, 0), 0);

        QVERIFY(fileops::copyFile(fileIn(box, "a.jpg"), fileIn(box, "out/kept.jpg")).ok);
        QVERIFY(fileops::copyFile(fileIn(box, "a.jpg"), fileIn(box, "out/new.jpg")).ok);
        struct stat kept {};
        struct stat fresh {};
        QCOMPARE(::stat(QFile::encodeName(fileIn(box, "out/kept.jpg")).constData(), &kept), 0);
        QCOMPARE(::stat(QFile::encodeName(fileIn(box, "out/new.jpg")).constData(), &fresh), 0);
        QCOMPARE(kept.st_mode & 07777, 0604u);
        const mode_t mask = ::umask(022);
        ::umask(mask);
        QCOMPARE(fresh.st_mode & 07777, 0640u & ~mask);
        QVERIFY(fresh.st_mtim.tv_sec != old[1].tv_sec);  // a copy is a new file, as cp makes it

        // Across file systems when there are two; on one, the rename keeps all.
        QTemporaryDir other(QStringLiteral("/dev/shm/tarnivox-XXXXXX"));
        const QString elsewhere = other.isValid() ? other.filePath(QStringLiteral("a.jpg")) : fileIn(box, "out/a.jpg");
        QVERIFY(fileops::moveFile(fileIn(box, "a.jpg"), elsewhere).ok);
        struct stat moved {};
        QCOMPARE(::stat(QFile::encodeName(elsewhere).constData(), &moved), 0);
        QCOMPARE(moved.st_mode & 07777, 0640u);
        QCOMPARE(moved.st_mtim.tv_sec, old[1].tv_sec);
        QCOMPARE(moved.st_mtim.tv_nsec, old[1].tv_nsec);
        QVERIFY(!QFile::exists(fileIn(box, "a.jpg")));
    }

    // A move to another disk copies, then removes the source: only the file
    // it copied, unchanged. A source saved meanwhile the way editors save
    // (a new file renamed over the name), or written to, stays.
    void aMoveAcrossDisksRemovesOnlyWhatItCopied_data()
    {
        QTest::addColumn<bool>("renamedOver");
        QTest::addColumn<bool>("copyKept");
        QTest::newRow("a new file renamed over its name") << true << true;
        QTest::newRow("written to") << false << false;
    }
    void aMoveAcrossDisksRemovesOnlyWhatItCopied()
    {
        QFETCH(bool, renamedOver);
        QFETCH(bool, copyKept);
        Sandbox box;
        QTemporaryDir other(QStringLiteral("/dev/shm/tarnivox-XXXXXX"));
        if (!other.isValid() || onOneDisk(box.file(QString()), other.path()))
            QSKIP("needs a second file system at /dev/shm");
        const QByteArray old(4 << 20, 'o');
        QVERIFY(box.writeBytes("a.jpg", old));
        const QString source = fileIn(box, "a.jpg");
        const QString target = other.filePath(QStringLiteral("a.jpg"));
        bool once = false;
        const fileops::Result result = fileops::moveFile(source, target, [&](qint64, qint64) {
            if (!std::exchange(once, true)) {
                if (renamedOver) {
                    QFile::rename(source, fileIn(box, "a.jpg.old"));
                    box.writeBytes("a.jpg", "saved anew");
                } else {
                    QFile f(source);
                    f.open(QIODevice::Append);
                    f.write("more");
                }
            }
            return true;
        });
        QVERIFY(!result.ok);
        QCOMPARE(result.side, fileops::Side::Source);
        QCOMPARE(Sandbox::contentOf(source), renamedOver ? QByteArray("saved anew") : old + "more");
        QCOMPARE(QFile::exists(target), copyKept);
        if (copyKept)
            QCOMPARE(Sandbox::contentOf(target), old);
    }

    // A link moved to another disk stays a link to what it pointed at.
    void aLinkMovesAcrossDisksAsALink()
    {
        Sandbox box;
        QTemporaryDir other(QStringLiteral("/dev/shm/tarnivox-XXXXXX"));
        if (!other.isValid() || onOneDisk(box.file(QString()), other.path()))
            QSKIP("needs a second file system at /dev/shm");
        QVERIFY(box.writeBytes("picture.jpg", "P"));
        const QByteArray link = QFile::encodeName(fileIn(box, "link.jpg"));
        QCOMPARE(::symlink(QFile::encodeName(fileIn(box, "picture.jpg")).constData(), link.constData()), 0);
        const QString target = other.filePath(QStringLiteral("link.jpg"));
        QVERIFY(fileops::moveFile(fileIn(box, "link.jpg"), target).ok);
        QCOMPARE(QFileInfo(target).symLinkTarget(), fileIn(box, "picture.jpg"));
        QVERIFY(!QFileInfo::exists(fileIn(box, "link.jpg")) && !QFileInfo(fileIn(box, "link.jpg")).isSymLink());
        QCOMPARE(Sandbox::contentOf(fileIn(box, "picture.jpg")), QByteArray("P"));
    }

    // A cancelled copy leaves the destination as it was and nothing beside it.
    void aCancelledCopyChangesNothing()
    {
        Sandbox box;
        QVERIFY(box.makeFolder(QStringLiteral("out")));
        QVERIFY(box.writeBytes("big.jpg", QByteArray(40 << 20, 'B')));
        QVERIFY(box.writeBytes("out/big.jpg", "precious"));
        int calls = 0;
        qint64 seenTotal = 0;
        const fileops::Result result =
            fileops::copyFile(fileIn(box, "big.jpg"), fileIn(box, "out/big.jpg"), [&](qint64, qint64 total) {
                seenTotal = total;
                return ++calls < 2;
            });
        QVERIFY(!result.ok);
        QVERIFY(result.cancelled);
        QCOMPARE(seenTotal, qint64(40 << 20));
        QCOMPARE(Sandbox::contentOf(fileIn(box, "out/big.jpg")), QByteArray("precious"));
        QCOMPARE(QDir(fileIn(box, "out")).entryList(QDir::Files | QDir::Hidden).size(), 1);
    }

    // A temporary file left by a copy whose program is gone is cleared by
    // the next copy into that folder; one whose program runs is left alone.
    void leftoversOfAKilledCopyAreCleared()
    {
        Sandbox box;
        QVERIFY(box.makeFolder(QStringLiteral("out")));
        QVERIFY(box.writeBytes("a.jpg", "A"));
        const QByteArray dead = QByteArray(fileops::kPartialPrefix) + "2147483646-1f";
        const QByteArray alive = QByteArray(fileops::kPartialPrefix) + QByteArray::number(::getppid()) + "-2e";
        QVERIFY(box.writeBytes("out/" + dead, "half"));
        QVERIFY(box.writeBytes("out/" + alive, "half"));
        QVERIFY(box.writeBytes("out/.tarnivox-partial-notes.txt", "mine"));
        QVERIFY(fileops::copyFile(fileIn(box, "a.jpg"), fileIn(box, "out/a.jpg")).ok);
        QStringList left = QDir(fileIn(box, "out")).entryList(QDir::Files | QDir::Hidden);
        left.sort();
        QCOMPARE(left, (QStringList{QString::fromLatin1(alive), QStringLiteral(".tarnivox-partial-notes.txt"),
                                    QStringLiteral("a.jpg")}));
    }
};

QTEST_GUILESS_MAIN(TestFileOperations)
#include "tst_fileoperations.moc"
