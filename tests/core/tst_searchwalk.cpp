#include "fs/directorylisting.h"
#include "fs/nativepath.h"
#include "core/pathjoin.h"
#include "core/searchwalk.h"
#include "sandbox.h"

#include <QRandomGenerator>
#include <QSet>
#include <QTest>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QStringList walkAll(const QString &start, const QString &patterns)
{
    SearchWalk walk(start, patterns);
    SearchWalk::Step steps;
    while (!walk.done())
        walk.step(steps);
    return steps.found;
}

// The order the found list must show, built from the file lists' own
// listings: subfolders last to first, each with all below it, then the
// folder's files in the file list's order.
void expectedOrder(const QString &folder, const PatternList &patterns, QSet<QString> &entered, QStringList &out)
{
    const DirectoryListing listing = listDirectory(folder, patterns, ListWhat::Both, ListingCache::Bypass);
    if (!listing.ok || entered.contains(listing.identity))
        return;
    entered.insert(listing.identity);
    for (qsizetype i = listing.folders.size() - 1; i >= 0; --i)
        expectedOrder(joinPath(folder, listing.folders.at(i)), patterns, entered, out);
    for (const QString &name : listing.files)
        out.append(joinPath(folder, name));
}

bool makeRawFolder(const QString &root, const QByteArray &relative)
{
    return ::mkdir((nativepath::toNative(root) + '/' + relative).constData(), 0755) == 0;
}

}  // namespace

class TestSearchWalk : public QObject {
    Q_OBJECT
private slots:
    // Names that are not UTF-8, differ only in case, or end in a suffix of
    // mixed case: the walk's paths name the very bytes on disk, in the lists' order.
    void strayBytesAndCaseKeepTheirOrderAndBytes()
    {
        Sandbox box;
        QVERIFY(makeRawFolder(box.path(), "P"));
        QVERIFY(makeRawFolder(box.path(), "P/caf\xe9"));      // Latin-1, not UTF-8
        QVERIFY(makeRawFolder(box.path(), "P/Caf\xc3\xa9"));  // the same word in UTF-8
        for (const QByteArray &name : {QByteArray("P/caf\xe9/\xff.JPG"), QByteArray("P/caf\xe9/a.jpg"),
                                       QByteArray("P/Caf\xc3\xa9/B.Gif"), QByteArray("P/b.jpg"),
                                       QByteArray("P/B.jpg"), QByteArray("P/a.jpeg"), QByteArray("P/x.txt")})
            QVERIFY(box.writeBytes(name, "x"));
        const QString p = box.file(QStringLiteral("P"));
        const auto at = [&box](const QByteArray &relative) {
            return nativepath::fromNative(nativepath::toNative(box.path()) + '/' + relative);
        };
        // "Café" and "caf\xe9" agree up to the fourth byte, where 0xC3 sorts before 0xE9;
        // the last listed subfolder is walked first.
        const QStringList expected{at("P/caf\xe9/a.jpg"), at("P/caf\xe9/\xff.JPG"), at("P/Caf\xc3\xa9/B.Gif"),
                                   at("P/B.jpg"), at("P/b.jpg")};
        const QStringList found = walkAll(p, QStringLiteral("*.jpg;*.gif"));
        QCOMPARE(found, expected);
        for (const QString &path : found)
            QVERIFY2(nativepath::exists(path), qPrintable(nativepath::displayName(path)));
    }

    // A seeded tree of odd names and links, checked against the order built
    // from the file lists' listings.
    void followsTheListsOrderOnAMixedTree()
    {
        Sandbox box;
        const QString root = box.file(QStringLiteral("T"));
        QVERIFY(makeRawFolder(box.path(), "T"));
        QRandomGenerator random(1994);
        const QList<QByteArray> stems{"a", "B", "b", "caf\xe9", "Z z", "\xc3\xa9t\xc3\xa9", "x.jpg", "1", "10", "2"};
        const QList<QByteArray> suffixes{".jpg", ".JPG", ".Gif", ".wav", ".jpeg", ""};
        QList<QByteArray> folders{""};
        for (int i = 0; i < 60; ++i) {
            const QByteArray parent = folders.at(random.bounded(folders.size()));
            const QByteArray folder = parent + '/' + stems.at(random.bounded(stems.size())) + QByteArray::number(i % 3);
            if (makeRawFolder(root, folder.mid(1)))
                folders.append(folder);
        }
        for (int i = 0; i < 300; ++i) {
            const QByteArray name = folders.at(random.bounded(folders.size())) + '/'
                                    + stems.at(random.bounded(stems.size())) + suffixes.at(random.bounded(suffixes.size()));
            ::close(::open((nativepath::toNative(root) + name).constData(), O_CREAT | O_WRONLY, 0644));
        }
        const QByteArray nativeRoot = nativepath::toNative(root);
        QCOMPARE(::symlink(nativeRoot.constData(), (nativeRoot + folders.last() + "/up").constData()), 0);
        QCOMPARE(::symlink("nowhere", (nativeRoot + "/dangling.jpg").constData()), 0);

        const QString patterns = QStringLiteral("*.jpg;*.gif");
        QSet<QString> entered;
        QStringList expected;
        expectedOrder(root, PatternList(patterns), entered, expected);
        QVERIFY(expected.size() > 50);
        QCOMPARE(walkAll(root, patterns), expected);
    }

    // Deeper than the folders the walk holds open: the deep ones are opened
    // by their paths, and nothing is lost.
    void aDeepTreeIsWalkedWhole()
    {
        Sandbox box;
        QByteArray relative = "D";
        QVERIFY(makeRawFolder(box.path(), relative));
        for (int level = 0; level < 150; ++level) {
            relative += "/d";
            QVERIFY(makeRawFolder(box.path(), relative));
            QVERIFY(box.writeBytes(relative + "/f.jpg", "x"));
        }
        const QStringList found = walkAll(box.file(QStringLiteral("D")), QStringLiteral("*.jpg"));
        QCOMPARE(found.size(), 150);
        QVERIFY(found.first().endsWith(QStringLiteral("/d/d/f.jpg")));
        QCOMPARE(found.last(), box.file(QStringLiteral("D/d/f.jpg")));
    }

    // Where the walk stands: the folder entered last, the start again when done.
    void reportsWhereItStands()
    {
        Sandbox box;
        QVERIFY(box.makeFolder(QStringLiteral("P/A")));
        SearchWalk walk(box.file(QStringLiteral("P")), QStringLiteral("*.jpg"));
        QCOMPARE(walk.step().folder, box.file(QStringLiteral("P")));
        QCOMPARE(walk.step().folder, box.file(QStringLiteral("P/A")));
        QCOMPARE(walk.step().folder, box.file(QStringLiteral("P")));
        QVERIFY(walk.done());
    }
};

QTEST_GUILESS_MAIN(TestSearchWalk)
#include "tst_searchwalk.moc"
