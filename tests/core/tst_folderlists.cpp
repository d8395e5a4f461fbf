#include "core/backgroundlisting.h"
#include "core/dirlistmodel.h"
#include "core/filelistmodel.h"
#include "core/pathjoin.h"
#include "fs/directorylisting.h"
#include "sandbox.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>
#ifndef _WIN32
#include "fs/keptlisting.h"
#include <atomic>
#include <fcntl.h>
#include <future>
#include <thread>
#include <unistd.h>
#endif

namespace {

// "big" holds many pictures, "small" three; "small/sub" is its one subfolder.
struct Folders {
    Sandbox box;
    QString big = box.file(QStringLiteral("big"));
    QString small = box.file(QStringLiteral("small"));
    Folders()
    {
        box.makeFolder(QStringLiteral("big"));
        box.makeFolder(QStringLiteral("small/sub"));
        for (int i = 0; i < 3000; ++i)
            box.writeBytes("big/" + QByteArray::number(i) + ".jpg", "");
        for (const char *name : {"small/a.jpg", "small/B.jpg", "small/c.jpg", "small/d.txt"})
            box.writeBytes(name, "");
    }
};

#ifndef _WIN32
// The box's "many": 20,000 pictures 0.jpg to 19999.jpg, and "startlist.dat"
// beside it keeping `kept` for it as it is now, stale as they may be.
void makeFolderKeptAs(const Sandbox &box, const keptlisting::Entries &kept)
{
    QVERIFY(box.makeFolder(QStringLiteral("many")));
    const QString folder = box.file(QStringLiteral("many"));
    for (int i = 0; i < 20000; ++i) {
        const int fd = ::open(QFile::encodeName(QStringLiteral("%1/%2.jpg").arg(folder).arg(i)).constData(),
                              O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        QVERIFY(fd >= 0);
        ::close(fd);
    }
    const std::optional<keptlisting::FolderState> state = keptlisting::stateOfFolder(QFile::encodeName(folder));
    QVERIFY(state);
    QVERIFY(box.writeBytes("startlist.dat", keptlisting::encode(QFile::encodeName(folder), *state, kept)));
}
#endif

// Lets every read finish and its result reach the event loop.
void settle()
{
    QVERIFY(BackgroundListing::waitForIdle(10000));
    QCoreApplication::processEvents();
}

}  // namespace

class TestFolderLists : public QObject {
    Q_OBJECT
private slots:
    // Two reads in a row: only the second is delivered, whichever finishes first.
    void theNewestReadWins()
    {
        Folders f;
        BackgroundListing reader;
        QSignalSpy listed(&reader, &BackgroundListing::listed);
        reader.read(f.big, PatternList(QStringLiteral("*.jpg")), ListWhat::Files);
        reader.read(f.small, PatternList(QStringLiteral("*.jpg")), ListWhat::Files);
        QVERIFY(reader.busy());
        QTRY_COMPARE(listed.size(), 1);
        settle();
        QCOMPARE(listed.size(), 1);
        QCOMPARE(listed.at(0).at(0).toString(), f.small);
        QCOMPARE(listed.at(0).at(1).value<DirectoryListing>().files, (QStringList{"a.jpg", "B.jpg", "c.jpg"}));
        QVERIFY(!reader.busy());
    }

    // A list going away with a read on its way is never called back (the
    // sanitizer build sees a call into a deleted list); its listing reaches
    // no other list, and the readers are free for the next.
    void aListGoneBeforeItsListingIsLeftAlone()
    {
        Folders f;
        FileListModel survivor;
        survivor.setPattern(QStringLiteral("*.jpg"));
        QVERIFY(survivor.requestPath(f.small));
        QTRY_COMPARE(survivor.count(), 3);
        QSignalSpy reset(&survivor, &QAbstractItemModel::modelReset);
        QSignalSpy inserted(&survivor, &QAbstractItemModel::rowsInserted);
        for (int i = 0; i < 20; ++i) {
            auto *list = new FileListModel;
            QVERIFY(list->requestPath(f.big));
            delete list;
        }
        settle();
        QCOMPARE(survivor.count(), 3);
        QCOMPARE(reset.size(), 0);
        QCOMPARE(inserted.size(), 0);
        FileListModel next;
        next.setPattern(QStringLiteral("*.jpg"));
        QVERIFY(next.requestPath(f.big));
        QTRY_COMPARE(next.count(), 3000);
    }

    // The file list changes folder at once, empty, and fills in one insertion
    // with the newest folder's names; the folder asked for before never shows.
    void theFileListShowsTheNewestFolder()
    {
        Folders f;
        FileListModel list;
        list.setPattern(QStringLiteral("*.jpg"));
        QSignalSpy inserted(&list, &QAbstractItemModel::rowsInserted);
        QVERIFY(list.requestPath(f.big));
        QVERIFY(list.requestPath(f.small + QStringLiteral("/")));
        QCOMPARE(list.path(), f.small);
        QCOMPARE(list.count(), 0);
        QTRY_COMPARE(list.count(), 3);
        settle();
        QCOMPARE(list.count(), 3);
        QCOMPARE(list.fileName(1), QStringLiteral("B.jpg"));
        QCOMPARE(inserted.size(), 1);

        // A folder that cannot be opened changes nothing.
        QString error;
        QVERIFY(!list.requestPath(f.box.file(QStringLiteral("missing")), &error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(list.path(), f.small);
        QCOMPARE(list.count(), 3);

        // Read again: the names stay until the new ones come.
        QVERIFY(f.box.writeBytes("small/e.jpg", ""));
        list.requestRefresh();
        QCOMPARE(list.count(), 3);
        QTRY_COMPARE(list.count(), 4);
        QCOMPARE(list.fileName(3), QStringLiteral("e.jpg"));
    }

    // The folder read ahead at start is what the lists then show; a file
    // made after that reading is shown too (the folder changed, so it is read
    // again), and a list asking for another folder meanwhile gets its own.
    void aFolderReadAheadIsWhatTheListsShow()
    {
        Folders f;
        BackgroundListing::readAhead(f.small, {PatternList(QStringLiteral("*.jpg")), PatternList()}, QString());
        settle();
        FileListModel pictures, everything;
        pictures.setPattern(QStringLiteral("*.jpg"));
        DirListModel folders;
        QVERIFY(pictures.requestPath(f.small));
        QVERIFY(everything.requestPath(f.small));
        QVERIFY(folders.requestPath(f.small));
        QTRY_COMPARE(pictures.count(), 3);
        QTRY_COMPARE(everything.count(), 4);
        QCOMPARE(everything.fileName(3), QStringLiteral("d.txt"));
        QTRY_COMPARE(folders.subfolderCount(), 1);
        QCOMPARE(folders.subfolder(0), f.small + QStringLiteral("/sub"));

        BackgroundListing::readAhead(f.small, {PatternList(QStringLiteral("*.jpg"))}, QString());
        settle();
        QVERIFY(f.box.writeBytes("small/e.jpg", ""));
        FileListModel later;
        later.setPattern(QStringLiteral("*.jpg"));
        QVERIFY(later.requestPath(f.small));
        QTRY_COMPARE(later.count(), 4);

        BackgroundListing::readAhead(f.big, {PatternList(QStringLiteral("*.jpg")), PatternList()}, QString());
        FileListModel elsewhere;
        elsewhere.setPattern(QStringLiteral("*.jpg"));
        QVERIFY(elsewhere.requestPath(f.small));
        QTRY_COMPARE(elsewhere.count(), 4);
        settle();
    }

#ifndef _WIN32
    // At start, a large folder's list shows the entries an earlier run kept
    // at once, made ahead, while the folder is read, then the folder as it
    // is: one insertion of the kept names, one change to the real ones.
    void aListShowsTheKeptEntriesAndThenTheFolder()
    {
        Sandbox box;
        const QString folder = box.file(QStringLiteral("many"));
        keptlisting::Entries stale;
        stale.add("kept.jpg", 8, false);
        makeFolderKeptAs(box, stale);
        forgetSharedListings();
        std::promise<void> offered, goOn;
        std::atomic<bool> first{true};
        std::thread reader([&] {
            readAheadShared(folder, {PatternList(QStringLiteral("*.jpg"))}, box.file(QStringLiteral("startlist.dat")), [&] {
                if (first.exchange(false)) {  // before the folder's first reading
                    offered.set_value();
                    goOn.get_future().wait();
                }
                return false;
            });
        });
        offered.get_future().wait();
        FileListModel pictures;
        pictures.setPattern(QStringLiteral("*.jpg"));
        QSignalSpy inserted(&pictures, &QAbstractItemModel::rowsInserted);
        QSignalSpy reset(&pictures, &QAbstractItemModel::modelReset);
        QVERIFY(pictures.requestPath(folder));
        // Made ahead from the kept entries: there before requestPath returns.
        QCOMPARE(pictures.count(), 1);
        QCOMPARE(pictures.fileName(0), QStringLiteral("kept.jpg"));
        QCOMPARE(inserted.size(), 1);
        const qsizetype resets = reset.size();
        goOn.set_value();
        reader.join();
        QTRY_COMPARE(pictures.count(), 20000);
        settle();
        QCOMPARE(inserted.size(), 1);
        QCOMPARE(reset.size(), resets + 1);
        QCOMPARE(pictures.fileName(0), QStringLiteral("0.jpg"));
        forgetSharedListings();
    }

    // While the start folder is shown from kept names and waits for the
    // window to be read again, a list whose listing was not made ahead is
    // still answered from them: the lists that showed kept names wait for the
    // reading without holding a worker.
    void aListAskingLaterIsAnsweredWhileTheKeptNamesWait()
    {
        Sandbox box;
        const QString folder = box.file(QStringLiteral("many"));
        keptlisting::Entries stale;
        stale.add("kept.jpg", 8, false);
        stale.add("gone", 4, true);
        makeFolderKeptAs(box, stale);
        forgetSharedListings();
        // The folder list's listing is made ahead, the pictures' is not.
        BackgroundListing::readAhead(folder, {}, box.file(QStringLiteral("startlist.dat")));
        QTRY_VERIFY(madeListing(folder, PatternList(), ListWhat::Folders, ListingCache::SharedOrKept));
        DirListModel folders;
        QVERIFY(folders.requestPath(folder));
        QTRY_COMPARE(folders.subfolderCount(), 1);  // kept: it waits to ask again
        FileListModel pictures;
        pictures.setPattern(QStringLiteral("*.jpg"));
        QVERIFY(pictures.requestPath(folder));
        QTRY_COMPARE(pictures.count(), 1);  // kept too: the folder waits for the window
        BackgroundListing::windowHasShown();
        QTRY_COMPARE(pictures.count(), 20000);
        QTRY_COMPARE(folders.subfolderCount(), 0);
        settle();
        forgetSharedListings();
    }
#endif

    // The folder list shows the folder and its ancestors at once and says
    // so; the subfolders follow below them, the highlight left in place.
    void theFolderListShowsTheFolderAtOnce()
    {
        Folders f;
        DirListModel dirs;
        QSignalSpy changes(&dirs, &DirListModel::changed);
        QVERIFY(dirs.requestPath(f.big));
        QVERIFY(dirs.requestPath(f.small));
        QCOMPARE(changes.size(), 2);
        QCOMPARE(changes.last().at(0).toString(), f.small);
        QCOMPARE(dirs.path(), f.small);
        QCOMPARE(dirs.highlightedPath(), f.small);
        QCOMPARE(dirs.subfolderCount(), 0);
        QTRY_COMPARE(dirs.subfolderCount(), 1);
        QCOMPARE(dirs.subfolder(0), joinPath(f.small, QStringLiteral("sub")));
        QCOMPARE(dirs.highlightedPath(), f.small);
        settle();
        QCOMPARE(dirs.path(), f.small);
        QCOMPARE(dirs.subfolderCount(), 1);
    }
};

QTEST_GUILESS_MAIN(TestFolderLists)
#include "tst_folderlists.moc"
