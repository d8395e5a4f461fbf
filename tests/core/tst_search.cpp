#include "core/mediasearch.h"
#include "core/pathjoin.h"
#include "core/searchwalk.h"
#include "core/session.h"
#include "fakeports.h"

#include <QSignalSpy>
#include <QTest>
#include <unistd.h>

namespace {

// P holds A (x.jpg), B (y.jpg and C with w.jpg) and z.jpg, with files of
// other kinds beside them.
struct Tree {
    Sandbox box;
    QString p = box.file(QStringLiteral("P"));
    Tree()
    {
        for (const char *folder : {"P/A", "P/B/C"})
            box.makeFolder(QString::fromLatin1(folder));
        for (const char *file : {"P/A/x.jpg", "P/B/y.jpg", "P/B/C/w.jpg", "P/z.jpg", "P/B/tone.wav", "P/notes.txt"})
            box.writeBytes(file, "x");
    }
    QString at(const char *relative) const { return box.file(QString::fromLatin1(relative)); }
};

// The tree, and a session showing the search tab.
struct SearchSetup : Tree {
    FakePorts fakes;
    Session session{fakes.ports(), QString()};
    MediaSearch &search = session.search();
    QSignalSpy folders{&search, &MediaSearch::folderChanged};
    SearchSetup() { session.setCurrentTab(MainWindowState::kSearchTab); }
};

QStringList walkAll(SearchWalk &walk, QStringList *unreadable = nullptr)
{
    QStringList found;
    while (!walk.done()) {
        const SearchWalk::Step step = walk.step();
        found += step.found;
        if (unreadable)
            *unreadable += step.unreadable;
    }
    return found;
}

QStringList entries(MediaSearch &search)
{
    QStringList all;
    for (int i = 0; i < search.found().count(); ++i)
        all.append(search.found().item(i));
    return all;
}

}  // namespace

class TestSearch : public QObject {
    Q_OBJECT
private slots:
    // Subfolders from the last to the first, each with all below it, then the
    // folder's own files: the start folder's files come last.
    void walkOrder()
    {
        Tree t;
        SearchWalk images(t.p, QStringLiteral("*.jpg;*.gif"));
        QCOMPARE(walkAll(images), (QStringList{t.at("P/B/C/w.jpg"), t.at("P/B/y.jpg"), t.at("P/A/x.jpg"), t.at("P/z.jpg")}));
        SearchWalk sounds(t.p, QStringLiteral("*.wav"));
        QCOMPARE(walkAll(sounds), QStringList{t.at("P/B/tone.wav")});
    }

    // A link back up the tree would make the walk endless; a link elsewhere
    // is followed once.
    void linkedFoldersAreEnteredOnce()
    {
        Tree t;
        t.box.makeFolder(QStringLiteral("Q"));
        t.box.writeBytes("Q/q.jpg", "x");
        QCOMPARE(::symlink(qPrintable(t.p), qPrintable(t.at("P/A/up"))), 0);
        QCOMPARE(::symlink(qPrintable(t.at("Q")), qPrintable(t.at("P/L"))), 0);
        SearchWalk walk(t.p, QStringLiteral("*.jpg"));
        const QStringList found = walkAll(walk);
        QCOMPARE(found.size(), 5);
        QVERIFY(found.contains(t.at("P/L/q.jpg")));
        QCOMPARE(found.filter(QStringLiteral("x.jpg")).size(), 1);
    }

    void anUnreadableFolderIsPassedOver()
    {
        Sandbox box;
        SearchWalk walk(box.file(QStringLiteral("gone")), QStringLiteral("*.jpg"));
        QStringList unreadable;
        QVERIFY(walkAll(walk, &unreadable).isEmpty());
        QCOMPARE(unreadable.size(), 1);
        QVERIFY(unreadable.first().startsWith(box.file(QStringLiteral("gone: "))));
    }

    // The find button off the search tab only prepares a search.
    void findPreparesOnTheBrowserTabs_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<MediaKind>("kind");
        QTest::addColumn<int>("tabAfter");
        QTest::newRow("image") << 0 << MediaKind::Image << 4;
        QTest::newRow("music") << 1 << MediaKind::Music << 4;
        QTest::newRow("sound") << 2 << MediaKind::Sound << 4;
        QTest::newRow("video") << 3 << MediaKind::Video << 4;
        QTest::newRow("about: nothing") << 5 << MediaKind::Video << 5;
    }
    void findPreparesOnTheBrowserTabs()
    {
        QFETCH(int, tab);
        QFETCH(MediaKind, kind);
        QFETCH(int, tabAfter);
        Tree t;
        FakePorts fakes;
        Session session(fakes.ports(), QString());
        session.search().setKind(MediaKind::Video);
        session.search().found().addItem(QStringLiteral("kept"));
        session.setCurrentTab(tab);
        session.search().findClicked(t.p, t.p);
        QCOMPARE(session.window().currentTab, tabAfter);
        QCOMPARE(session.search().state().kind, kind);
        QVERIFY(!session.search().running());
        QCOMPARE(entries(session.search()), QStringList{"kept"});
    }

    void aSearchListsAndReturnsToItsStart()
    {
        SearchSetup s;
        s.search.found().addItem(QStringLiteral("from before"));
        s.search.findClicked(s.p, s.p);
        QTRY_VERIFY(!s.search.running());
        QCOMPARE(entries(s.search), (QStringList{s.at("P/B/C/w.jpg"), s.at("P/B/y.jpg"), s.at("P/A/x.jpg"), s.at("P/z.jpg")}));
        QCOMPARE(s.folders.last().at(0).toString(), s.p);
        QVERIFY(s.fakes.messages.shown.isEmpty());
    }

    // A folder clicked once but not opened: the first press opens it.
    void aHighlightedFolderIsOpenedFirst()
    {
        SearchSetup s;
        s.search.found().addItem(QStringLiteral("from before"));
        s.search.findClicked(s.p, s.at("P/A"));
        QVERIFY(!s.search.running());
        QCOMPARE(s.folders.size(), 1);
        QCOMPARE(s.folders.first().at(0).toString(), s.at("P/A"));
        QCOMPARE(s.search.found().count(), 0);
    }

    void aFullListAbandonsTheSearchOnce()
    {
        SearchSetup s;
        s.search.found().setCapacity(2);
        s.search.findClicked(s.p, s.p);
        QTRY_VERIFY(!s.search.running());
        QCOMPARE(entries(s.search), (QStringList{s.at("P/B/C/w.jpg"), s.at("P/B/y.jpg")}));
        QCOMPARE(s.fakes.messages.shown.size(), 1);
        QCOMPARE(s.fakes.messages.shown.first().text, QStringLiteral("You've filled the list box. Abandoning search..."));
        QCOMPARE(s.fakes.messages.shown.first().title, kAppTitle);
    }

    void cancelKeepsWhatWasFound()
    {
        SearchSetup s;
        s.search.setLockstep(true);  // a folder a batch
        // "Cancel Search" as soon as something is found: C, then B, are done
        // and the walk has entered A.
        connect(&s.search, &MediaSearch::folderChanged, &s.session, [&s] {
            if (s.search.found().count() > 0)
                s.session.closeClicked();
        });
        s.search.findClicked(s.p, s.p);
        QTRY_VERIFY(!s.search.running());
        QCOMPARE(entries(s.search), (QStringList{s.at("P/B/C/w.jpg"), s.at("P/B/y.jpg")}));
        QCOMPARE(s.folders.last().at(0).toString(), s.at("P/A"));
        QVERIFY(s.fakes.messages.shown.isEmpty());
    }

    // Find pressed again while a search runs (the folder list following the
    // walk into B/C) starts over from the folder the search started in.
    void aSecondFindStartsOverFromTheChosenFolder()
    {
        SearchSetup s;
        s.search.setLockstep(true);  // a folder a batch
        bool again = false;
        connect(&s.search, &MediaSearch::folderChanged, &s.session, [&](const QString &folder) {
            if (!again && folder == s.at("P/B/C")) {
                again = true;
                s.search.findClicked(folder, folder);  // what the folder list shows now
            }
        });
        s.search.findClicked(s.p, s.p);
        QTRY_VERIFY(!s.search.running());
        QVERIFY(again);
        QCOMPARE(entries(s.search), (QStringList{s.at("P/B/C/w.jpg"), s.at("P/B/y.jpg"), s.at("P/A/x.jpg"), s.at("P/z.jpg")}));
    }

    void unreadableFoldersAreReportedOnceAtTheEnd()
    {
        SearchSetup s;
        s.search.findClicked(s.at("gone"), QString());
        QTRY_VERIFY(!s.search.running());
        QCOMPARE(s.fakes.messages.shown.size(), 1);
        QCOMPARE(s.fakes.messages.shown.first().icon, MessageIcon::Warning);
        QVERIFY(s.fakes.messages.shown.first().text.contains(s.at("gone")));
    }

    // Opening a found entry: a double click comes back to the search unless
    // the narrow layout is on; Enter always does.
    void openingAFoundImage_data()
    {
        QTest::addColumn<bool>("enter");
        QTest::addColumn<bool>("narrow");
        QTest::addColumn<int>("tabAfter");
        QTest::newRow("double click, wide") << false << false << 4;
        QTest::newRow("double click, narrow") << false << true << 0;
        QTest::newRow("enter, narrow") << true << true << 4;
    }
    void openingAFoundImage()
    {
        QFETCH(bool, enter);
        QFETCH(bool, narrow);
        QFETCH(int, tabAfter);
        Tree t;
        FakePorts fakes;
        Session session(fakes.ports(), QString());
        session.preload();
        session.loadSplash();
        session.loadMainWindow();
        if (narrow)
            session.useNarrowLayout();
        session.setCurrentTab(MainWindowState::kSearchTab);
        const QString entry = t.at("P/z.jpg");
        if (enter)
            session.search().foundEnterPressed(entry);
        else
            session.search().foundDoubleClicked(entry);
        QCOMPARE(session.openedPath(), entry);
        QCOMPARE(session.window().currentTab, tabAfter);
        session.search().foundClicked(entry);
        QCOMPARE(session.search().state().foundTip, entry);
    }
};

QTEST_GUILESS_MAIN(TestSearch)
#include "tst_search.moc"
