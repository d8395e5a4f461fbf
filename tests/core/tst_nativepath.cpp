/*
 * Checks how file names travel between raw bytes and QString, and how folders are listed,
 * filtered, sorted and cached. Names are built from bytes, many of them not valid UTF-8, and
 * written into a Sandbox folder, then read back through FileListModel, listDirectory and
 * nativepath::open. The listing tests change, abandon or share the reading of one folder and
 * compare the result with known counts or with a listing made with ListingCache::Bypass. The sort
 * and pattern tests need no files: they hand names straight to sortNativeNames and PatternList.
 */
#include "fs/directorylisting.h"
#include "core/filelistmodel.h"
#include "fs/nameorder.h"
#include "fs/nativepath.h"
#include "core/pathjoin.h"
#include "sandbox.h"

#include <QRandomGenerator>
#include <QTest>
#include <atomic>
#include <algorithm>
#include <thread>
#include <vector>
#include <sys/stat.h>

// Qt Test runs the private slots one by one, and a slot ending in _data fills the rows for the
// slot of the same name, which then runs once for each row. QVERIFY and QCOMPARE return from the
// slot when they fail, so the lines after a failed check do not run.
class TestNativePath : public QObject {
    Q_OBJECT
private slots:
    // The rows go from plain ASCII to byte runs that no UTF-8 decoder may accept. What matters is
    // that the way back gives the same bytes, not what the QString in between looks like.
    void roundTrip_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("ascii") << QByteArray("/a/b.jpg");
        QTest::newRow("utf-8") << QByteArray("/caf\xc3\xa9/\xe6\x97\xa5.gif");
        QTest::newRow("latin-1 byte") << QByteArray("/pics/caf\xe9.jpg");
        QTest::newRow("lone continuation") << QByteArray("\x80\xbf");
        QTest::newRow("truncated sequence") << QByteArray("a\xe6\x97");
        // A lax decoder reads this pair as "/", which would turn part of a name into a separator.
        QTest::newRow("overlong slash") << QByteArray("\xc0\xaf");
        // These three bytes spell U+DCFF, a lone low surrogate. A decoder that stands surrogates
        // in for bad bytes could take it for the single byte 0xff and give back one byte instead
        // of three.
        QTest::newRow("encoded surrogate") << QByteArray("\xed\xb3\xbf");
        QTest::newRow("four-byte") << QByteArray("\xf0\x9f\x8e\xb5.mid");
    }
    void roundTrip()
    {
        QFETCH(QByteArray, bytes);
        QCOMPARE(nativepath::toNative(nativepath::fromNative(bytes)), bytes);
    }

    // In rising order no byte from 0x80 up is part of a valid sequence: 0x80 to 0xbf have no lead
    // byte before them, and the bytes from 0xc0 have no continuation after them. So 128
    // undecodable bytes stand in a row after the ASCII ones.
    void everyByteSurvives()
    {
        QByteArray all;
        // Starts at 1 because a zero byte ends a native path and can't be part of a name.
        for (int i = 1; i < 256; ++i)
            all += char(i);
        QCOMPARE(nativepath::toNative(nativepath::fromNative(all)), all);
    }

    // The display form is for showing only. Both 0xe9 and another bad byte would end as U+FFFD, so
    // a path must be built from the name itself and not from this text.
    void displayShowsReplacementCharacter()
    {
        const QString name = nativepath::fromNative("caf\xe9.jpg");
        QCOMPARE(nativepath::displayName(name), QStringLiteral("caf") + QChar(QChar::ReplacementCharacter) + QStringLiteral(".jpg"));
    }

    // A name that is not UTF-8 is listed, and the listed name opens that very file.
    void nonUtf8NameListedAndFoundAgain()
    {
        Sandbox box;
        QVERIFY(box.writeBytes("caf\xe9.jpg", "latin-1 named"));
        QVERIFY(box.writeBytes("caf\xc3\xa9.jpg", "utf-8 named"));  // what a lossy decode would reach
        FileListModel list;
        // The pattern is in capitals and both names are in small letters, so the listing must also
        // ignore case next to a byte that is not ASCII.
        list.setPattern(QStringLiteral("*.JPG"));
        QVERIFY(list.setPath(box.path()));
        QCOMPARE(list.count(), 2);
        for (int row = 0; row < list.count(); ++row) {
            // The path is put together from the model's own strings, as a caller would do it, so a
            // loss in the listing, the joining or the opening shows up here.
            const QString path = joinPath(list.path(), list.fileName(row));
            QVERIFY(nativepath::exists(path));
            auto file = nativepath::open(path, QIODevice::ReadOnly);
            QVERIFY(file);
            const QByteArray content = file->readAll();
            // Tells the two files apart by their bytes: the UTF-8 name ends in 0xa9 before ".jpg",
            // the other in 0xe9. The content then proves that the row opened its own file and not
            // its neighbour.
            const bool latin = nativepath::toNative(list.fileName(row)).endsWith("\xe9.jpg");
            QCOMPARE(content, QByteArray(latin ? "latin-1 named" : "utf-8 named"));
        }
    }

    // Only regular files open: a pipe under a picture's name fails at once.
    void onlyRegularFilesOpen()
    {
        Sandbox box;
        // A plain blocking open of a pipe for reading waits until something opens it for writing.
        // Nothing does so here, so if the check for regular files were lost this test would hang
        // rather than fail.
        QCOMPARE(::mkfifo(qPrintable(box.file(QStringLiteral("pipe.jpg"))), 0644), 0);
        QString error;
        QVERIFY(!nativepath::open(box.file(QStringLiteral("pipe.jpg")), QIODevice::ReadOnly, &error));
        QVERIFY(!error.isEmpty());
        // A folder is refused as well. Only the result is checked, since the error string still
        // holds the text from the pipe.
        QVERIFY(!nativepath::open(box.path(), QIODevice::ReadOnly, &error));
        QVERIFY(box.writeBytes("a.jpg", "x"));
        QVERIFY(nativepath::open(box.file(QStringLiteral("a.jpg")), QIODevice::ReadOnly));
    }

    // Covers the filter, the order, hidden names and links in one folder. Hidden entries and links
    // that lead nowhere are left out whatever the patterns are.
    void listingFiltersSortsAndSkips()
    {
        Sandbox box;
        // "x.jpeg" and "a.jpg.txt" are near misses: one has a longer suffix, the other has ".jpg"
        // but not at its end.
        for (const char *name : {"b.JPG", "A.jpg", "c.Gif", "notes.txt", ".hidden.jpg", "x.jpeg", "a.jpg.txt"})
            QVERIFY(box.writeBytes(name, "x"));
        // A folder whose name fits a picture pattern must still be listed as a folder.
        QVERIFY(box.makeFolder(QStringLiteral("sub.jpg")));
        QVERIFY(box.makeFolder(QStringLiteral("Alpha")));
        QVERIFY(box.makeFolder(QStringLiteral(".git")));
        QVERIFY(QFile::link(box.file(QStringLiteral("b.JPG")), box.file(QStringLiteral("link.jpg"))));
        QVERIFY(QFile::link(box.file(QStringLiteral("gone.jpg")), box.file(QStringLiteral("dangling.jpg"))));

        const DirectoryListing listing =
            listDirectory(box.path(), PatternList(QStringLiteral("*.JPG;*.GIF;*.BMP")));
        QVERIFY(listing.ok);
        // The link counts as a file because its target is one. "A.jpg" comes before "b.JPG" since
        // case is folded before names are compared.
        QCOMPARE(listing.files, (QStringList{"A.jpg", "b.JPG", "c.Gif", "link.jpg"}));
        // Patterns do not filter folders: "Alpha" fits none of them and is listed all the same.
        QCOMPARE(listing.folders, (QStringList{"Alpha", "sub.jpg"}));

        const DirectoryListing everything = listDirectory(box.path(), PatternList(), ListWhat::Files);
        // Seven names are written above, less ".hidden.jpg", plus "link.jpg", makes seven. The
        // dangling link is not counted.
        QCOMPARE(everything.files.size(), 7);
        QVERIFY(everything.folders.isEmpty());
    }

    // Listing the same folder again sees what changed in it since.
    void aChangedFolderIsReadAgain()
    {
        Sandbox box;
        QVERIFY(box.writeBytes("a.wav", "x"));
        const PatternList wav(QStringLiteral("*.WAV"));
        QCOMPARE(listDirectory(box.path(), wav).files, QStringList{"a.wav"});
        // Asked twice with nothing changed between, so that the second answer may come from what
        // the first one kept. The changes below follow at once, which a cache relying on a coarse
        // time stamp would miss.
        QCOMPARE(listDirectory(box.path(), wav).files, QStringList{"a.wav"});
        QVERIFY(box.writeBytes("b.wav", "x"));
        QCOMPARE(listDirectory(box.path(), wav).files, (QStringList{"a.wav", "b.wav"}));
        QVERIFY(QFile::remove(box.file(QStringLiteral("a.wav"))));
        QCOMPARE(listDirectory(box.path(), wav).files, QStringList{"b.wav"});
    }

    // A listing given up part way fails and keeps nothing: the next listing of
    // the folder reads all of it. The folder is large enough to take several
    // reads from the kernel, and the reading stops after the first.
    void anAbandonedListingKeepsNothing()
    {
        Sandbox box;
        constexpr int kFiles = 20000;
        for (int i = 0; i < kFiles; ++i)
            QVERIFY(QFile(box.file(QStringLiteral("a-rather-long-file-name-%1.wav").arg(i))).open(QIODevice::WriteOnly));
        const PatternList wav(QStringLiteral("*.WAV"));
        // Asked from each part of the reading where the folder is read in parts.
        std::atomic<int> asked{0};
        // The first question is answered with "go on" and those after it with "give up", so the
        // listing has begun before it is abandoned.
        const DirectoryListing abandoned =
            listDirectory(box.path(), wav, ListWhat::Files, ListingCache::Shared, [&asked] { return ++asked > 1; });
        QVERIFY(!abandoned.ok);
        QVERIFY(abandoned.files.isEmpty());
        // Shows that the callback was asked again after its first answer. Without this, a listing
        // that failed for another reason would pass as abandoned.
        QVERIFY(asked >= 2);
        // If the part already read had been kept as the folder's listing, this would come out
        // smaller than 20000.
        QCOMPARE(listDirectory(box.path(), wav).files.size(), kFiles);
    }

    // Lists asking for one large folder side by side, as the tabs do at
    // start: each gets the whole folder as its own patterns and kind select
    // it, as a listing of its own would give; and one that is given up while
    // it waits for the others' reading fails alone.
    void listsAskingSideBySideEachGetTheWholeFolder()
    {
        Sandbox box;
        constexpr int kFiles = 20000;
        for (int i = 0; i < kFiles; ++i)
            QVERIFY(box.writeBytes(QByteArray("name-of-some-length-") + QByteArray::number(i) + (i % 3 ? ".jpg" : ".WAV"), ""));
        for (int i = 0; i < 50; ++i)
            QVERIFY(box.makeFolder(QStringLiteral("folder-%1").arg(i)));
        // One caller's question and its answer. Its thread writes only its own "got", and the
        // vector does not grow while the threads run, so the references they hold stay valid
        // without a lock.
        struct Ask {
            PatternList patterns;
            ListWhat what;
            bool giveUp;
            DirectoryListing got;
        };
        std::vector<Ask> asks;
        // Two rounds of four questions make eight threads. Equal questions meet each other as well
        // as different ones, and only the last of the second round gives up.
        for (int round = 0; round < 2; ++round) {
            asks.push_back({PatternList(QStringLiteral("*.jpg")), ListWhat::Files, false, {}});
            asks.push_back({PatternList(QStringLiteral("*.wav")), ListWhat::Files, false, {}});
            asks.push_back({PatternList(), ListWhat::Folders, false, {}});
            asks.push_back({PatternList(QStringLiteral("*.jpg")), ListWhat::Both, round == 1, {}});
        }
        // How the threads meet is up to the scheduler, so the race is run five times.
        for (int attempt = 0; attempt < 5; ++attempt) {
            // Touched, so that no listing is in the cache from before.
            QVERIFY(box.writeBytes("touch-" + QByteArray::number(attempt) + ".txt", ""));
            // No QVERIFY may stand between here and the joins: a failing one returns, and
            // destroying a thread that is still joinable ends the program.
            std::vector<std::thread> threads;
            for (Ask &ask : asks)
                threads.emplace_back([&ask, &box] {
                    ask.got = listDirectory(box.path(), ask.patterns, ask.what, ListingCache::Shared,
                                            [&ask] { return ask.giveUp; });
                });
            for (std::thread &t : threads)
                t.join();
            for (const Ask &ask : asks) {
                if (ask.giveUp) {
                    QVERIFY(!ask.got.ok);
                    continue;
                }
                // Read afresh past the cache, so the shared answer is measured against one that
                // owes nothing to the other threads.
                const DirectoryListing own = listDirectory(box.path(), ask.patterns, ask.what, ListingCache::Bypass);
                QVERIFY(ask.got.ok);
                QCOMPARE(ask.got.files, own.files);
                QCOMPARE(ask.got.folders, own.folders);
            }
        }
        // Numbers divisible by 3 got ".WAV": (20000 + 2) / 3 = 6667 of them, which leaves 13333
        // pictures.
        QCOMPARE(listDirectory(box.path(), PatternList(QStringLiteral("*.jpg"))).files.size(), kFiles - (kFiles + 2) / 3);
    }

    // The lists' sort of many names gives the order of one name against
    // another: case folded for ASCII letters only, shorter first, ties by bytes.
    void sortingManyNamesKeepsTheNamesOrder_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("longestCommon");
        QTest::addRow("a few") << 20 << 0;
        QTest::addRow("many") << 3000 << 0;
        // Names begin with up to 40 times "x", so a sort that looks only at the first few bytes
        // can't tell them apart there.
        QTest::addRow("many with a long common beginning") << 3000 << 40;
    }
    void sortingManyNamesKeepsTheNamesOrder()
    {
        QFETCH(int, count);
        QFETCH(int, longestCommon);
        // Holds the neighbours of the letter ranges, such as "[" after "Z" and "{" after "z",
        // which a fold with a wrong bound would move. 0xe9 and 0xc9 differ by 0x20 just as "a" and
        // "A" do, but must not be folded. Bytes above 0x7f also show whether they are compared as
        // signed.
        const QByteArray alphabet("aAbBzZ[_`{0 .\xe9\xc9\xff");
        // A fixed seed, so a failure comes back with the same names on the next run.
        QRandomGenerator random(77);
        std::vector<std::string> names;
        for (int i = 0; i < count; ++i) {
            std::string name(static_cast<std::size_t>(random.bounded(longestCommon + 1)), 'x');
            // From 0 to 5 characters, so empty names and duplicates turn up among 3000.
            const int length = random.bounded(6);
            for (int k = 0; k < length; ++k)
                name += alphabet.at(random.bounded(alphabet.size()));
            names.push_back(name);
        }
        std::vector<std::string> expected = names;
        std::sort(expected.begin(), expected.end(), nativeNameLess);
        sortNativeNames(names);
        // Comparing whole vectors is fair although std::sort is not stable: ties are settled by
        // bytes, so names that rank as equal are identical.
        QVERIFY(names == expected);
        QVERIFY(std::is_sorted(names.begin(), names.end(), nativeNameLess));
    }

    void unreadableFolderKeepsTheListAsItWas()
    {
        Sandbox box;
        QVERIFY(box.writeBytes("one.wav", "x"));
        FileListModel list;
        list.setPattern(QStringLiteral("*.WAV"));
        QVERIFY(list.setPath(box.path()));
        QString error;
        // The failed change must leave both the rows and the path alone. If only one of them were
        // kept, a row joined with the path would name a file that isn't there.
        QVERIFY(!list.setPath(box.file(QStringLiteral("missing")), &error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(list.count(), 1);
        QCOMPARE(list.path(), box.path());
    }

    // Suffixes are matched on the name's bytes, ASCII letters in either
    // case; a name is first told by its last byte.
    void suffixPatternsOnRawNames_data()
    {
        QTest::addColumn<QString>("patterns");
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<bool>("matches");
        const QString images = QStringLiteral("*.jpg;*.GIF;*.bmp;*.tar.gz");
        QTest::newRow("lower") << images << QByteArray("a.jpg") << true;
        QTest::newRow("upper name") << images << QByteArray("A.JPG") << true;
        QTest::newRow("upper pattern") << images << QByteArray("b.gif") << true;
        QTest::newRow("mixed") << images << QByteArray("c.BmP") << true;
        QTest::newRow("suffix alone") << images << QByteArray(".jpg") << true;
        QTest::newRow("two dots") << images << QByteArray("d.TAR.GZ") << true;
        // Passes a test on the last byte, "g", and must then fail on the rest of the suffix.
        QTest::newRow("same last byte") << images << QByteArray("e.png") << false;
        QTest::newRow("trailing tilde") << images << QByteArray("f.jpg~") << false;
        // Ends in "g" too but has two bytes against the four of ".jpg", so the length must be
        // checked before bytes are compared backwards from the end.
        QTest::newRow("shorter than suffix") << images << QByteArray("pg") << false;
        // There is no last byte to look at here.
        QTest::newRow("empty") << images << QByteArray() << false;
        QTest::newRow("not UTF-8") << images << QByteArray("caf\xe9.jpG") << true;
        // 0xe7 is "g" with the top bit set. Cutting the byte to seven bits would make this a
        // match.
        QTest::newRow("last byte not ASCII") << images << QByteArray("x.jp\xe7") << false;
        QTest::newRow("wildcard after suffixes") << QStringLiteral("*.jpg;*.t?t") << QByteArray("read.TXT") << true;
        // "data*" says nothing about the last byte, so a name ending in "n" can't be turned down
        // by the suffixes' last bytes alone.
        QTest::newRow("wildcard, other last byte") << QStringLiteral("*.jpg;data*") << QByteArray("data.bin") << true;
        // "*.*" takes names without a dot as well.
        QTest::newRow("match all") << QStringLiteral("*.*") << QByteArray("z") << true;
    }

    void suffixPatternsOnRawNames()
    {
        QFETCH(QString, patterns);
        QFETCH(QByteArray, name);
        QFETCH(bool, matches);
        // The length goes along with the pointer, so the match is told where the name ends.
        QCOMPARE(PatternList(patterns).matchesNative(name.constData(), static_cast<std::size_t>(name.size())), matches);
    }

    void wildcardPatterns()
    {
        // Each "?" stands for exactly one character: "PHOTO12.png" has two before the dot, while
        // "photo1.png" has one and fails. "*.*z" needs the "z" at the very end, so "a.gz" fits and
        // "a.gzip" does not.
        const PatternList p(QStringLiteral("*.JPG;photo??.*;*.*z"));
        QVERIFY(p.matches(QStringLiteral("x.jpg")));
        QVERIFY(p.matches(QStringLiteral("PHOTO12.png")));
        QVERIFY(!p.matches(QStringLiteral("photo1.png")));
        QVERIFY(p.matches(QStringLiteral("a.gz")));
        QVERIFY(!p.matches(QStringLiteral("a.gzip")));
        const QByteArray raw("\xe9.JpG");
        QVERIFY(p.matchesNative(raw.constData(), raw.size()));
    }
};

QTEST_GUILESS_MAIN(TestNativePath)
#include "tst_nativepath.moc"
