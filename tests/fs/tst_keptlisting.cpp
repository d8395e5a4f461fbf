/*
 * Checks that a large folder's entries, written to a file, come back only when the file is whole
 * and belongs to that folder in its present state. The first test runs encoded bytes through
 * decode without touching a disk. The others read real folders through readAheadShared, then ask
 * listDirectory what it gives and look at the file left behind. Listings shared in memory outlive
 * a single read, so these tests call forgetSharedListings before each read-ahead.
 */
#include "fs/directorylisting.h"
#include "fs/keptlisting.h"
#include "sandbox.h"

#include <QFile>
#include <QTest>
#include <atomic>
#include <fcntl.h>
#include <sys/stat.h>
#include <future>
#include <thread>
#include <unistd.h>

namespace {

using keptlisting::Entries;
using keptlisting::FolderState;

// Keeps the names in the order given, which lets a test hand over unsorted or otherwise
// unacceptable names on purpose.
Entries entriesOf(std::initializer_list<std::pair<const char *, bool>> names)
{
    Entries e;
    for (const auto &[name, isFolder] : names)
        e.add(name, std::strlen(name), isFolder);
    return e;
}

// Takes the state anew at each call; a folder whose state cannot be had gives a default
// FolderState.
FolderState stateOf(const QString &folder)
{
    return keptlisting::stateOfFolder(QFile::encodeName(folder)).value_or(FolderState());
}

// Enough pictures for the folder's entries to be kept.
void fillFolder(const QString &folder, int files)
{
    for (int i = 0; i < files; ++i) {
        const int fd = ::open(QFile::encodeName(QStringLiteral("%1/%2.jpg").arg(folder).arg(i)).constData(),
                              O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        QVERIFY(fd >= 0);
        ::close(fd);
    }
}

// Far above what readAheadShared needs before it writes a kept file; the empty folder "few" stays
// below that.
constexpr int kLargeFolder = 20000;

}  // namespace

class TestKeptListing : public QObject {
    Q_OBJECT
private slots:
    // Only a whole file, kept for this folder as it is now, gives entries.
    void onlyAWholeFileOfThisFolderGivesEntries_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("taken");
        // The test function decodes with these same seven numbers and "/pics", so a row is refused
        // only for what it changes itself.
        const FolderState state{1, 2, 3, 4, 5, 6, 7};
        const Entries entries = entriesOf({{"a.jpg", false}, {"sub", true}, {"b.jpg", false}});
        const QByteArray whole = keptlisting::encode("/pics", state, entries);
        QTest::newRow("whole") << whole << true;
        QTest::newRow("no bytes") << QByteArray() << false;
        QTest::newRow("cut short") << whole.chopped(1) << false;
        QByteArray changed = whole;
        // "b.jpg" becomes "c.jpg", still a fine name of the same length, so only the check over
        // the contents can tell.
        changed[changed.indexOf("b.jpg")] = 'c';
        QTest::newRow("a name changed") << changed << false;
        QByteArray sum = whole;
        sum[sum.size() - 1] = static_cast<char>(sum.at(sum.size() - 1) ^ 1);
        QTest::newRow("its check changed") << sum << false;
        QTest::newRow("another folder's") << keptlisting::encode("/pictures", state, entries) << false;
        FolderState since = state;
        since.modifiedNanoseconds += 1;
        QTest::newRow("the folder changed since") << keptlisting::encode("/pics", since, entries) << false;
        // This row and the next two carry a correct check, path and state: decode has to refuse
        // them for the name alone.
        QTest::newRow("a name with a separator")
            << keptlisting::encode("/pics", state, entriesOf({{"a/b.jpg", false}})) << false;
        QTest::newRow("a hidden name") << keptlisting::encode("/pics", state, entriesOf({{".a.jpg", false}}))
                                       << false;
        QTest::newRow("an empty name") << keptlisting::encode("/pics", state, entriesOf({{"", false}})) << false;
        // An empty folder is a valid answer, unlike a file with no bytes.
        QTest::newRow("no entries") << keptlisting::encode("/pics", state, Entries()) << true;
    }
    void onlyAWholeFileOfThisFolderGivesEntries()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, taken);
        const std::optional<Entries> read = keptlisting::decode(bytes, "/pics", FolderState{1, 2, 3, 4, 5, 6, 7});
        QCOMPARE(read.has_value(), taken);
        if (read && !read->list.empty()) {
            QCOMPARE(read->list.size(), std::size_t(3));
            // Order does not count in sameAs, but whether a name is a folder does: the next line
            // differs only in that for "sub".
            QVERIFY(read->sameAs(entriesOf({{"b.jpg", false}, {"a.jpg", false}, {"sub", true}})));
            QVERIFY(!read->sameAs(entriesOf({{"b.jpg", false}, {"a.jpg", false}, {"sub", false}})));
        }
    }

    // A large folder read ahead is kept for the next run. There, while the
    // folder is read again, the lists that take kept entries get them; the
    // others wait for the folder as it is, and a stale kept file is replaced.
    void aLargeFolderIsKeptAndAnswersUntilItIsRead()
    {
        Sandbox box;
        const QString kept = box.file(QStringLiteral("startlist.dat"));
        QVERIFY(box.makeFolder(QStringLiteral("few")));
        forgetSharedListings();
        QVERIFY(readAheadShared(box.file(QStringLiteral("few")), {}, kept));
        QVERIFY2(!QFile::exists(kept), "a small folder is read sooner than its entries are kept");

        QVERIFY(box.makeFolder(QStringLiteral("many")));
        const QString folder = box.file(QStringLiteral("many"));
        fillFolder(folder, kLargeFolder);
        forgetSharedListings();
        QVERIFY(readAheadShared(folder, {}, kept));
        std::optional<Entries> written =
            keptlisting::decode(Sandbox::contentOf(kept), QFile::encodeName(folder), stateOf(folder));
        QVERIFY(written);
        QCOMPARE(written->list.size(), std::size_t(kLargeFolder));

        // Kept in a state the folder still has, but stale (as on a disk
        // whose folder times do not change with every name).
        QFile stale(kept);
        QVERIFY(stale.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The state is the folder's present one, so decode accepts these two names although the
        // folder holds 20000 others. They are out of order to show that the listing sorts them.
        stale.write(keptlisting::encode(QFile::encodeName(folder), stateOf(folder),
                                        entriesOf({{"old-2.jpg", false}, {"old-1.jpg", false}})));
        stale.close();
        // Readable by others, so that the mode check at the end can tell a new file from this one
        // rewritten in place.
        QVERIFY(stale.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
        forgetSharedListings();
        std::promise<void> offered, goOn;
        std::atomic<bool> first{true};
        std::thread reader([&] {
            readAheadShared(folder, {}, kept, [&] {
                // Only the first call signals and waits; a second set_value on the same promise
                // would throw.
                if (first.exchange(false)) {  // before the folder's first reading
                    offered.set_value();
                    goOn.get_future().wait();
                }
                return false;
            });
        });
        offered.get_future().wait();
        // The reader is still held in its callback, so these entries can only come from the kept
        // file.
        const DirectoryListing early =
            listDirectory(folder, PatternList(QStringLiteral("*.jpg")), ListWhat::Files, ListingCache::SharedOrKept);
        // Must come before the next listing, which waits for the folder's real reading; with the
        // reader still held, neither would go on.
        goOn.set_value();
        const DirectoryListing now =
            listDirectory(folder, PatternList(QStringLiteral("*.jpg")), ListWhat::Files, ListingCache::Shared);
        // Joined before any check, since a failed QVERIFY returns at once and destroying a running
        // std::thread ends the process. The reader has also finished with the kept file by then.
        reader.join();
        QVERIFY(early.ok && early.kept);
        QCOMPARE(early.files, (QStringList{"old-1.jpg", "old-2.jpg"}));
        QVERIFY(now.ok && !now.kept);
        QCOMPARE(now.files.size(), kLargeFolder);
        written = keptlisting::decode(Sandbox::contentOf(kept), QFile::encodeName(folder), stateOf(folder));
        QVERIFY(written);
        QCOMPARE(written->list.size(), std::size_t(kLargeFolder));
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(kept).constData(), &st), 0);
        QCOMPARE(st.st_mode & 0777, 0600u);  // not the mode of the file it replaced
        forgetSharedListings();
    }

    // Something else than a file in the kept file's place (a pipe, which
    // would wait for a writer) is not read, and the folder is read as ever.
    void aPipeInPlaceOfTheKeptFileIsNotWaitedFor()
    {
        Sandbox box;
        QVERIFY(box.makeFolder(QStringLiteral("few")));
        QVERIFY(box.writeBytes("few/a.jpg", ""));
        const QString kept = box.file(QStringLiteral("startlist.dat"));
        // Opening a pipe for reading normally blocks until something opens it for writing, and
        // nothing here does, so a plain open would hang the test.
        QCOMPARE(::mkfifo(QFile::encodeName(kept).constData(), 0600), 0);
        forgetSharedListings();
        QVERIFY(readAheadShared(box.file(QStringLiteral("few")), {}, kept));
        const DirectoryListing listing = listDirectory(box.file(QStringLiteral("few")), PatternList(), ListWhat::Files);
        QCOMPARE(listing.files, QStringList{QStringLiteral("a.jpg")});
        forgetSharedListings();
    }
};

QTEST_GUILESS_MAIN(TestKeptListing)
#include "tst_keptlisting.moc"
