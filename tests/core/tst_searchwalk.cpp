#include "fs/directorylisting.h"
#include "fs/nativepath.h"
#include "core/folderidentityset.h"
#include "core/pathjoin.h"
#include "core/searchwalk.h"
#include "sandbox.h"

#include <algorithm>

#include <QRandomGenerator>
#include <QScopeGuard>
#include <QSet>
#include <QTest>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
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

// Everything a walk reports, step by step: where it stands, what each step
// completed, what it passed over.
QStringList walkRecord(const QString &start, const QString &patterns, int walkers)
{
    SearchWalk walk(start, patterns, walkers);
    QStringList record;
    while (!walk.done()) {
        const SearchWalk::Step step = walk.step();
        record.append(QStringLiteral("@ ") + step.folder);
        for (const QString &path : step.found)
            record.append(QStringLiteral("+ ") + path);
        for (const QString &why : step.unreadable)
            record.append(QStringLiteral("! ") + why);
    }
    return record;
}

// Root reads any folder; for this thread (and the threads it starts) the
// permission checks apply again while this lives, as for an ordinary user.
class FolderPermissionsApply {
public:
    FolderPermissionsApply()
    {
        if (::geteuid() != 0) {
            applies_ = true;
            return;
        }
        header_.version = _LINUX_CAPABILITY_VERSION_3;
        if (::syscall(SYS_capget, &header_, saved_) != 0)
            return;
        __user_cap_data_struct lowered[2] = {saved_[0], saved_[1]};
        lowered[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        lowered_ = applies_ = ::syscall(SYS_capset, &header_, lowered) == 0;
    }
    ~FolderPermissionsApply()
    {
        if (lowered_)
            ::syscall(SYS_capset, &header_, saved_);
    }
    bool applies() const { return applies_; }

private:
    __user_cap_header_struct header_{};
    __user_cap_data_struct saved_[2]{};
    bool lowered_ = false;
    bool applies_ = false;
};

// The trees the pool of walkers is checked on, by name, built under `root`.
// Each returns the folders to take the permissions from once built.
QList<QByteArray> buildTree(const QByteArray &kind, const QString &rootPath, int seed)
{
    const QByteArray root = nativepath::toNative(rootPath);
    const auto folder = [&](const QByteArray &relative) { ::mkdir((root + '/' + relative).constData(), 0755); };
    const auto file = [&](const QByteArray &relative) {
        ::close(::open((root + '/' + relative).constData(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644));
    };
    const auto link = [&](const QByteArray &target, const QByteArray &relative) {
        return ::symlink(target.constData(), (root + '/' + relative).constData()) == 0;
    };
    QRandomGenerator random(static_cast<quint32>(seed));
    const QList<QByteArray> stems{"a", "B", "b", "caf\xe9", "Z z", "\xc3\xa9t\xc3\xa9", "x.jpg", "1", "10", "2",
                                  "line\nbreak", "-dash", "\xff\xfe"};
    const QList<QByteArray> suffixes{".jpg", ".JPG", ".Gif", ".wav", ".jpeg", ""};
    QList<QByteArray> folders{""};
    const auto randomTree = [&](int folderCount, int fileCount) {
        for (int i = 0; i < folderCount; ++i) {
            const QByteArray parent = folders.at(random.bounded(folders.size()));
            const QByteArray name = parent + (parent.isEmpty() ? "" : "/") + stems.at(random.bounded(stems.size()))
                                    + QByteArray::number(i % 4);
            if (::mkdir((root + '/' + name).constData(), 0755) == 0)
                folders.append(name);
        }
        for (int i = 0; i < fileCount; ++i) {
            const QByteArray parent = folders.at(random.bounded(folders.size()));
            file(parent + (parent.isEmpty() ? "" : "/") + stems.at(random.bounded(stems.size()))
                 + suffixes.at(random.bounded(suffixes.size())));
        }
    };
    QList<QByteArray> closed;
    if (kind == "nested") {
        randomTree(400, 1500);
    } else if (kind == "wide") {
        for (int i = 0; i < 1500; ++i) {
            const QByteArray name = "w" + QByteArray::number(i);
            folder(name);
            file(name + "/f.jpg");
            if (i % 7 == 0) {
                folder(name + "/in");
                file(name + "/in/g.gif");
            }
        }
    } else if (kind == "deep") {
        QByteArray relative = "d";
        for (int level = 0; level < 200; ++level) {
            folder(relative);
            file(relative + "/f.jpg");
            if (level % 10 == 0) {
                folder(relative + "/side");
                file(relative + "/side/s.jpg");
            }
            relative += "/d";
        }
    } else if (kind == "links") {
        randomTree(150, 600);
        // Loops up the tree, links across it (a subtree met first through a
        // link, then by its own path), chains and dangling links.
        for (int i = 0; i < 25; ++i) {
            const QByteArray from = folders.at(random.bounded(folders.size()));
            const QByteArray to = folders.at(random.bounded(folders.size()));
            const QByteArray at = from + (from.isEmpty() ? "" : "/") + "~link" + QByteArray::number(i);
            link(root + '/' + to, at);
        }
        link(root, "up");
        link("loop2", "loop1");
        link("loop1", "loop2");
        link("nowhere", "dangling.jpg");
        link(root + "/" + folders.last(), "zz-last");
    } else if (kind == "unreadable") {
        randomTree(200, 800);
        for (int i = 0; i < 12; ++i) {
            const QByteArray pick = folders.at(1 + random.bounded(folders.size() - 1));
            if (!closed.contains(pick))
                closed.append(pick);
        }
    }
    return closed;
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

    // However many walkers read the folders, the walk reports the same, step
    // by step, as one walker reading them in turn: the same finds, the same
    // order, the same folders passed over.
    void walkersAgreeWithOneWalker_data()
    {
        QTest::addColumn<QByteArray>("kind");
        QTest::addColumn<int>("walkers");
        for (const char *kind : {"nested", "wide", "deep", "links", "unreadable"})
            for (int walkers : {2, 3, 8})
                QTest::addRow("%s, %d walkers", kind, walkers) << QByteArray(kind) << walkers;
    }
    void walkersAgreeWithOneWalker()
    {
        QFETCH(QByteArray, kind);
        QFETCH(int, walkers);
        Sandbox box;
        const QString root = box.file(QStringLiteral("T"));
        QVERIFY(makeRawFolder(box.path(), "T"));
        const QList<QByteArray> closed = buildTree(kind, root, 25 + walkers);
        const QByteArray nativeRoot = nativepath::toNative(root);
        // Half shut (no reading at all), half listable but not enterable.
        for (qsizetype i = 0; i < closed.size(); ++i)
            QCOMPARE(::chmod((nativeRoot + '/' + closed.at(i)).constData(), i % 2 ? 0444 : 0), 0);
        const auto reopen = qScopeGuard([&] {
            for (const QByteArray &relative : closed)
                ::chmod((nativeRoot + '/' + relative).constData(), 0755);
        });
        FolderPermissionsApply permissions;
        if (!closed.isEmpty() && !permissions.applies())
            QSKIP("running as root and unable to set its folder permissions aside: no folder is unreadable");

        const QString patterns = QStringLiteral("*.jpg;*.gif");
        const QStringList one = walkRecord(root, patterns, 1);
        QVERIFY(one.size() > 100);
        if (!closed.isEmpty())
            QVERIFY(std::any_of(one.begin(), one.end(), [](const QString &line) { return line.startsWith(QLatin1String("! ")); }));
        if (kind == "nested") {
            QSet<QString> entered;
            QStringList expected;
            expectedOrder(root, PatternList(patterns), entered, expected);
            QStringList found;
            for (const QString &line : one)
                if (line.startsWith(QLatin1String("+ ")))
                    found.append(line.mid(2));
            QCOMPARE(found, expected);
        }
        // Several runs: the walkers meet each folder in another interleaving each time.
        for (int round = 0; round < 4; ++round)
            QCOMPARE(walkRecord(root, patterns, walkers), one);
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

    // The set of folders met, grown far past the room it was given: each
    // identity is new once, whether it differs by device, number or path
    // alone, and numbers that differ only in their high bits stay apart.
    void identitiesAreNewOnceThroughGrowth()
    {
        FolderIdentitySet set(4);
        std::vector<FolderIdentity> ids;
        for (std::uint64_t i = 0; i < 3000; ++i) {
            ids.push_back(FolderIdentity{1, i << 40, {}});
            ids.push_back(FolderIdentity{i + 2, 7, {}});
            ids.push_back(FolderIdentity{0, 0, "/tree/" + std::to_string(i)});
        }
        for (const FolderIdentity &id : ids)
            QVERIFY(set.insert(id));
        for (const FolderIdentity &id : ids)
            QVERIFY(!set.insert(id));
        QCOMPARE(set.size(), ids.size());
        QVERIFY(set.insert(FolderIdentity{1, 7, {}}));
    }
};

QTEST_GUILESS_MAIN(TestSearchWalk)
#include "tst_searchwalk.moc"
