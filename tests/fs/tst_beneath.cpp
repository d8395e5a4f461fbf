/*
 * Checks the rules that keep writes inside a folder, first on the text of paths and then on disk.
 * The first two tests put paths and names through relativeInside and placeOfName, where a missing
 * value means refused. The other two build real folders and symbolic links in a Sandbox, write or
 * copy through fileops, and then read back both the target and a file that must not change.
 */
#include "fs/beneath.h"
#include "fs/fileoperations.h"
#include "sandbox.h"

#include <QDir>
#include <QTest>
#include <unistd.h>

// Every write stays beneath the folder it was meant for: no link on the
// way, no ".." out of it, whatever the text of the path says.
class TestBeneath : public QObject {
    Q_OBJECT
private slots:
    void relativeInside_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected");  // "!" for outside
        QTest::newRow("a file in it") << "/c" << "/c/logo.sys" << "logo.sys";
        QTest::newRow("the folder itself") << "/c" << "/c" << "";
        // An empty result means the folder itself, which is inside; only a missing value means
        // outside.
        QTest::newRow("the folder with its separator") << "/c" << "/c/" << "";
        QTest::newRow("a folder given with its separator") << "/c/" << "/c/windows/" << "windows";
        QTest::newRow("doubled separators") << "/c" << "/c//windows///logow.sys" << "windows/logow.sys";
        QTest::newRow("dots inside") << "/c" << "/c/./windows/../windows/x" << "windows/x";
        // "/cc" begins with the text "/c", so a plain prefix test would let it in. The match has
        // to end at a separator.
        QTest::newRow("a sibling sharing the prefix") << "/c" << "/cc/logo.sys" << "!";
        QTest::newRow("the parent") << "/c/d" << "/c" << "!";
        QTest::newRow("climbing out") << "/c" << "/c/../etc/passwd" << "!";
        // Dots are resolved before the comparison: "/c/../c/x" becomes "/c/x", which is inside, so
        // a ".." alone is no reason to refuse.
        QTest::newRow("climbing out and back") << "/c" << "/c/../c/x" << "x";
        // The root is its own parent, so "/../../x" resolves to "/x" and cannot climb further.
        QTest::newRow("above the root") << "/" << "/../../x" << "x";
    }
    void relativeInside()
    {
        QFETCH(QString, folder);
        QFETCH(QString, path);
        QFETCH(QString, expected);
        const std::optional<QString> inside = beneath::relativeInside(folder, path);
        QCOMPARE(inside.value_or(QStringLiteral("!")), expected);
    }

    void names_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("placed");
        QTest::newRow("a name") << "a.jpg" << true;
        QTest::newRow("blanks and percent") << " sp ace%25 #.jpg" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("dot") << "." << false;
        QTest::newRow("dot dot") << ".." << false;
        // A name must be a single path component. With a separator in it, it could lead to another
        // folder.
        QTest::newRow("a separator") << "../x" << false;
    }
    void names()
    {
        QFETCH(QString, name);
        QFETCH(bool, placed);
        QCOMPARE(beneath::placeOfName(QStringLiteral("/out"), name).has_value(), placed);
    }

    // Writes through a place never leave the folder, and say why when they
    // would have: a canary outside keeps its bytes in every row.
    void writesStayInside_data()
    {
        QTest::addColumn<QString>("relative");
        QTest::addColumn<bool>("written");
        QTest::addColumn<QString>("reason");
        QTest::newRow("a file") << "c/new.cfg" << true << "";
        QTest::newRow("in a subfolder") << "c/windows/logow.sys" << true << "";
        // Here the link is the last component, not a folder on the way. It is replaced by a new
        // file, so the write succeeds and the canary still keeps its bytes.
        QTest::newRow("over a link to the canary") << "c/link.sys" << true << "";
        QTest::newRow("through a linked folder") << "c/out/canary.txt" << false << "a folder on the way there is a link";
        // This link points to windows in the same folder and never leads outside, yet it is
        // refused: the rule is no links on the way, wherever they go.
        QTest::newRow("through a link inside") << "c/win/logow.sys" << false << "a folder on the way there is a link";
        // Unlike relativeInside, a write does not resolve "..": it is refused.
        QTest::newRow("dot dot") << "c/../canary.txt" << false << "it lies outside the folder";
        QTest::newRow("no name") << "c/" << false << "it names no file";
        // Writing creates no folders on the way.
        QTest::newRow("a missing folder") << "c/gone/x" << false << "the folder no longer exists";
    }
    void writesStayInside()
    {
        QFETCH(QString, relative);
        QFETCH(bool, written);
        QFETCH(QString, reason);
        Sandbox box;
        QVERIFY(box.makeFolder(QStringLiteral("root/c/windows")));
        QVERIFY(box.writeBytes("root/canary.txt", "canary"));
        // The only file in windows. It is either kept or replaced, so the count of 1 at the end
        // shows that no temporary file stayed beside it.
        QVERIFY(box.writeBytes("root/c/windows/logow.sys", "old"));
        const QByteArray root = QFile::encodeName(box.file(QStringLiteral("root")));
        QCOMPARE(::symlink((root + "/canary.txt").constData(), (root + "/c/link.sys").constData()), 0);
        QCOMPARE(::symlink(root.constData(), (root + "/c/out").constData()), 0);
        // A relative target is resolved from the link's own folder, so this names root/c/windows.
        QCOMPARE(::symlink("windows", (root + "/c/win").constData()), 0);
        // The place's folder is drive C; the relative path begins below it.
        const beneath::Place place{box.file(QStringLiteral("root/c")), relative.mid(2)};
        // For "c/windows/logow.sys" the place holds "windows/logow.sys", the text after "c/". For
        // "c/" it holds an empty path, the row that names no file.
        const fileops::Result result = fileops::writeFile(place, "new");
        QCOMPARE(result.ok, written);
        QCOMPARE(result.error, reason);
        QCOMPARE(Sandbox::contentOf(box.file(QStringLiteral("root/canary.txt"))), QByteArray("canary"));
        if (written)
            QCOMPARE(Sandbox::contentOf(box.file(QStringLiteral("root/") + relative)), QByteArray("new"));
        // Nothing beside what was written: no partial file left anywhere.
        QCOMPARE(QDir(box.file(QStringLiteral("root/c/windows"))).entryList(QDir::Files | QDir::Hidden).size(), 1);
    }

    // A copy onto a link replaces the link and leaves what it named alone,
    // where cp would have written through it.
    void aCopyReplacesALinkNotItsTarget()
    {
        Sandbox box;
        QVERIFY(box.makeFolder(QStringLiteral("out")));
        QVERIFY(box.writeBytes("a.jpg", "A"));
        QVERIFY(box.writeBytes("elsewhere.jpg", "keep"));
        // The link must stand at the destination before the copy, otherwise the copy would only
        // create a new file.
        QCOMPARE(::symlink(QFile::encodeName(box.file(QStringLiteral("elsewhere.jpg"))).constData(),
                           QFile::encodeName(box.file(QStringLiteral("out/a.jpg"))).constData()),
                 0);
        QVERIFY(fileops::copyFile(box.file(QStringLiteral("a.jpg")), box.file(QStringLiteral("out/a.jpg"))).ok);
        QCOMPARE(Sandbox::contentOf(box.file(QStringLiteral("elsewhere.jpg"))), QByteArray("keep"));
        QCOMPARE(Sandbox::contentOf(box.file(QStringLiteral("out/a.jpg"))), QByteArray("A"));
        // isSymLink() looks at the path itself and not at what it names, so this shows that a
        // plain file took the link's place.
        QVERIFY(!QFileInfo(box.file(QStringLiteral("out/a.jpg"))).isSymLink());
    }
};

QTEST_GUILESS_MAIN(TestBeneath)
#include "tst_beneath.moc"
