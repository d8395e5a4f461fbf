/*
 * Drives a Session through its public calls with every outside service replaced by a FakePorts
 * object, then checks the window state, the messages shown and the bytes left in the settings
 * files. Where a test needs a started program it calls preload first, then loadSplash or
 * loadMainWindow, then activateMainWindow, the order in which a start goes. Settings are prepared
 * in the fakes before the step that reads them, since a later change would come too late. The
 * tests share no state, so they can run alone or in any order.
 */
#include "core/pathjoin.h"
#include "core/session.h"
#include "fakeports.h"

#include <QDir>
#include <QFile>
#include <QTest>

// Qt Test runs each private slot as a test, and a slot whose name ends in _data supplies the rows
// for the slot of the same name without it. The fakes are declared ahead of the Session in each
// test, so the Session is destroyed first and its ports outlive it.
class TestSession : public QObject {
    Q_OBJECT
private slots:
    // No windir.cfg is made beforehand, so the directory has to come from the fake system. The
    // file gets the path with a separator and a CRLF added; the state holds the same path without
    // the line end.
    void firstRunWritesTheWindowsDirectory()
    {
        FakePorts fakes;
        fakes.driveC.systemWindowsDirectory = QStringLiteral("/x/drive_c/windows");
        Session session(fakes.ports(), QString());
        session.preload();
        session.loadSplash();
        QCOMPARE(Sandbox::contentOf(fakes.driveCFile(QStringLiteral("windir.cfg"))), QByteArray("/x/drive_c/windows/\r\n"));
        QCOMPARE(session.state().windowsDir, QStringLiteral("/x/drive_c/windows/"));
        QVERIFY(fakes.messages.shown.isEmpty());
    }

    // "existing" is the file's content before the start and "after" its content once loaded;
    // "system" is what the fake answers when asked for the directory.
    void windowsDirectoryFile_data()
    {
        QTest::addColumn<QByteArray>("existing");
        QTest::addColumn<QString>("system");
        QTest::addColumn<QByteArray>("after");
        QTest::addColumn<QString>("windowsDir");
        // Only the text before the comma is taken as the directory, and the file keeps its bytes,
        // junk included.
        QTest::newRow("used unchanged") << QByteArray("D:\\OS\\,junk\r\n") << "/w" << QByteArray("D:\\OS\\,junk\r\n") << "D:\\OS\\";
        QTest::newRow("empty rewritten") << QByteArray() << "/w" << QByteArray("/w/\r\n") << "/w/";
        // The separator is appended without looking at how the answer ends: "/" becomes "//", in
        // the file and in the state alike.
        QTest::newRow("root gets a second separator") << QByteArray() << "/" << QByteArray("//\r\n") << "//";
        QTest::newRow("no answer gives the separator alone") << QByteArray() << "" << QByteArray("/\r\n") << "/";
    }
    void windowsDirectoryFile()
    {
        QFETCH(QByteArray, existing);
        QFETCH(QString, system);
        QFETCH(QByteArray, after);
        QFETCH(QString, windowsDir);
        FakePorts fakes;
        // The file must exist before preload, so its folder is made here and not left to the
        // session.
        QVERIFY(fakes.box.makeFolder(QStringLiteral("c")));
        QVERIFY(fakes.box.writeBytes("c/windir.cfg", existing));
        fakes.driveC.systemWindowsDirectory = system;
        Session session(fakes.ports(), QString());
        session.preload();
        session.loadSplash();
        QCOMPARE(Sandbox::contentOf(fakes.box.file(QStringLiteral("c/windir.cfg"))), after);
        QCOMPARE(session.state().windowsDir, windowsDir);
        // A file with content is trusted as it is and the system is not asked at all; an empty one
        // leads to exactly one question, not one for each load step.
        QCOMPARE(fakes.driveC.windowsDirectoryCalls, existing.isEmpty() ? 1 : 0);
    }

    // The failure leaves the Windows directory empty, but the path given on the command line
    // survives all three load steps.
    void unusableDriveCIsSaidOnceAndStartGoesOn()
    {
        FakePorts fakes;
        fakes.driveC.failPrepare = true;
        Session session(fakes.ports(), QStringLiteral("/p/a.jpg"));
        session.preload();
        session.loadSplash();
        session.loadMainWindow();
        // Counted after all three steps, so a repeat by a later one would show as 2. It also
        // guards the indexing below: a failed QCOMPARE returns from the test before shown[0] is
        // read.
        QCOMPARE(fakes.messages.shown.size(), 1);
        QVERIFY(fakes.messages.shown[0].text.contains(fakes.box.file(QStringLiteral("c"))));
        QVERIFY(fakes.messages.shown[0].text.contains(QStringLiteral("permission denied")));
        QCOMPARE(fakes.messages.shown[0].title, kAppTitle);
        QVERIFY(session.state().windowsDir.isEmpty());
        QCOMPARE(session.openedPath(), QStringLiteral("/p/a.jpg"));
    }

    // Here drive C itself can be prepared and just one file in it cannot be written. Preload alone
    // has to bring the warning; no later step is run.
    void unwritableSettingsFileIsSaid()
    {
        FakePorts fakes;
        QVERIFY(fakes.box.makeFolder(QStringLiteral("c/windir.cfg")));  // a folder where the file should be
        Session session(fakes.ports(), QString());
        session.preload();
        QCOMPARE(fakes.messages.shown.size(), 1);
        QCOMPARE(fakes.messages.shown[0].icon, MessageIcon::Warning);
    }

    void mainWindowLoadIsNarrowAndCentred()
    {
        FakePorts fakes(1024, 768);
        Session session(fakes.ports(), QString());
        // The height has to be set before loadMainWindow, which works out the top from it.
        session.setWindowHeight(6315);
        session.preload();
        session.loadMainWindow();
        QCOMPARE(session.window().width, 5940.0);
        // Positions are in twips, 15 to a pixel here: the screen is 1024 * 15 = 15360 wide, and
        // (15360 - 5940) / 2 = 4710.
        QCOMPARE(session.window().left, 4710.0);
        QCOMPARE(session.window().top, 2602.0);  // (11520 - 6315) \ 2
    }

    // "hrm" is the expected mark of the wide layout and "lrm" that of the narrow one. A missing or
    // empty file counts as wide and is filled with "1".
    void readLayoutSetting_data()
    {
        QTest::addColumn<QByteArray>("content");  // "<none>": no file
        QTest::addColumn<int>("screenWidth");
        QTest::addColumn<bool>("hrm");
        QTest::addColumn<bool>("lrm");
        QTest::addColumn<QByteArray>("after");
        QTest::newRow("no file") << QByteArray("<none>") << 1024 << true << false << QByteArray("1\r\n");
        QTest::newRow("empty file") << QByteArray() << 1024 << true << false << QByteArray("1\r\n");
        QTest::newRow("high") << QByteArray("1\r\n") << 1024 << true << false << QByteArray("1\r\n");
        QTest::newRow("low") << QByteArray("0\r\n") << 1024 << false << true << QByteArray("0\r\n");
        // Text that is neither "1" nor "0" sets neither mark, and is not replaced by the default.
        QTest::newRow("other text") << QByteArray("yes\r\n") << 1024 << false << false << QByteArray("yes\r\n");
        // A screen 590 pixels wide adds the narrow mark without removing the stored wide one, so
        // both are set, and the file still says "1".
        QTest::newRow("narrow screen and high") << QByteArray("1\r\n") << 590 << true << true << QByteArray("1\r\n");
    }
    void readLayoutSetting()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, screenWidth);
        QFETCH(bool, hrm);
        QFETCH(bool, lrm);
        QFETCH(QByteArray, after);
        FakePorts fakes(screenWidth, 768);
        QVERIFY(fakes.box.makeFolder(QStringLiteral("c")));
        // The marker text is needed because empty content already stands for a file that exists
        // with nothing in it.
        if (content != "<none>")
            QVERIFY(fakes.box.writeBytes("c/res.cfg", content));
        Session session(fakes.ports(), QString());
        session.preload();
        session.loadMainWindow();
        // The two marks are compared separately because they are not opposites at this point: the
        // rows include both set and neither set.
        QCOMPARE(session.window().wideLayoutChecked, hrm);
        QCOMPARE(session.window().narrowLayoutChecked, lrm);
        QCOMPARE(Sandbox::contentOf(fakes.box.file(QStringLiteral("c/res.cfg"))), after);
    }

    // With no stored setting the start is wide, so going narrow first makes each of the two
    // commands a real change. The file is read after each one, which shows that storing does not
    // wait for the program to end.
    void layoutCommandsLeaveOneMarkAndStoreIt()
    {
        FakePorts fakes;
        Session session(fakes.ports(), QString());
        session.preload();
        session.loadMainWindow();
        session.useNarrowLayout();
        QVERIFY(!session.window().wideLayoutChecked);
        QVERIFY(session.window().narrowLayoutChecked);
        QCOMPARE(Sandbox::contentOf(fakes.box.file(QStringLiteral("c/res.cfg"))), QByteArray("0\r\n"));
        session.useWideLayout();
        QVERIFY(session.window().wideLayoutChecked);
        QVERIFY(!session.window().narrowLayoutChecked);
        // The wide command also reaches into the image tab and places its panel, besides setting
        // the window's width.
        QCOMPARE(session.image().state().inTabPanelTop, 6000);
        QCOMPARE(session.window().width, 5940.0);
        QCOMPARE(Sandbox::contentOf(fakes.box.file(QStringLiteral("c/res.cfg"))), QByteArray("1\r\n"));
    }

    // A layout that cannot be stored is told once, and still holds.
    void aLayoutThatCannotBeStoredIsToldOnce()
    {
        FakePorts fakes;
        Session session(fakes.ports(), QString());
        session.preload();
        session.loadMainWindow();
        const QString setting = fakes.box.file(QStringLiteral("c/res.cfg"));
        // The order matters: mkdir fails while the file still has the name. The removal succeeds
        // only because loadMainWindow has already written the default setting.
        QVERIFY(QFile::remove(setting) && QDir().mkdir(setting));  // a folder of its name: even root cannot write it
        // Counting from here keeps messages of the start, if there were some, out of the
        // comparison.
        const qsizetype before = fakes.messages.shown.size();
        session.useNarrowLayout();
        QVERIFY(session.window().narrowLayoutChecked);
        QCOMPARE(fakes.messages.shown.size(), before + 1);
        QVERIFY2(fakes.messages.shown.last().text.startsWith(QStringLiteral("Tarnivox cannot keep its settings")),
                 qPrintable(fakes.messages.shown.last().text));
        // This store fails as well, yet the layout changes and the count stays at before + 1.
        session.useWideLayout();
        QVERIFY(session.window().wideLayoutChecked);
        QCOMPARE(fakes.messages.shown.size(), before + 1);
    }

    // The first activation picks the tab from the command line's file, a .mid leading to tab 1.
    // Moving to tab 3 before the second one makes a repeated choice visible, as it would pull the
    // window back to 1.
    void secondActivationChangesNothing()
    {
        FakePorts fakes;
        Session session(fakes.ports(), QStringLiteral("/m/song.mid"));
        session.preload();
        session.loadMainWindow();
        session.activateMainWindow();
        QCOMPARE(session.window().currentTab, 1);
        QVERIFY(!session.window().toolbar.zoomInEnabled);
        session.setCurrentTab(3);
        session.activateMainWindow();
        QCOMPARE(session.window().currentTab, 3);
        QCOMPARE(session.window().toolbar.openTip, QStringLiteral("Open MCI"));
    }

    // After a picture in the wide layout, the Music tab's click leaves Zoom
    // enabled; the same tab at the first activation disables it.
    void zoomAfterAPictureByVariant()
    {
        for (const bool firstActivation : {false, true}) {
            FakePorts fakes;
            fakes.pictures.sizes.insert(QStringLiteral("/p/a.jpg"), QSize(10, 10));
            // The start path is what tells the variants apart: with a song the first activation
            // goes to tab 1 by itself, without one the test has to select the tab afterwards. The
            // picture is opened before activation in both.
            Session session(fakes.ports(), firstActivation ? QStringLiteral("/m/song.mid") : QString());
            session.preload();
            session.loadMainWindow();
            session.image().fileSelected(QStringLiteral("/p"), QStringLiteral("a.jpg"));
            session.image().openSelected();
            if (!firstActivation) {
                session.activateMainWindow();
                session.setCurrentTab(1);
            } else {
                session.activateMainWindow();  // chooses the Music tab
                QCOMPARE(session.window().currentTab, 1);
            }
            QCOMPARE(session.window().toolbar.zoomInEnabled, !firstActivation);
            // The tip is the same in both variants, so the toolbar was brought to the Music tab
            // each time and only Zoom differs.
            QCOMPARE(session.window().toolbar.openTip, QStringLiteral("Open Music"));
        }
    }

    void searchTabOpenAndClose()
    {
        FakePorts fakes;
        QVERIFY(fakes.box.makeFolder(QStringLiteral("tree/a")));
        QVERIFY(fakes.box.makeFolder(QStringLiteral("tree/b")));
        Session session(fakes.ports(), QStringLiteral("/old/path.jpg"));
        session.preload();
        session.loadMainWindow();
        session.activateMainWindow();
        session.setCurrentTab(4);
        // Merely moving to the search tab keeps the opened path; it is Open with no selection that
        // clears it.
        QCOMPARE(session.openedPath(), QStringLiteral("/old/path.jpg"));
        session.openClicked(QString());  // nothing selected in the found list
        QVERIFY(session.openedPath().isEmpty());
        QCOMPARE(session.window().currentTab, 4);
        // Called twice because the first Close ends the search. Without lockstep, a tree this
        // small could be finished before running() is asked.
        const auto startSearch = [&session, &fakes] {
            session.search().setLockstep(true);  // a folder a batch: it runs until its batches are taken
            session.search().findClicked(fakes.box.file(QStringLiteral("tree")), QString());
            QVERIFY(session.search().running());
        };
        startSearch();
        session.closeClicked();
        QVERIFY(!session.search().running());
        // A fresh search shows that Close depends on the tab: on tab 4 it stopped the search, on
        // tab 5 it must leave it running.
        startSearch();
        session.setCurrentTab(5);
        session.closeClicked();  // nothing on the About tab
        QVERIFY(session.search().running());
        session.search().cancel();
        // The search tab's Open asked the open routines to bring their tab forward.
        fakes.music.playable.insert(QStringLiteral("/m/song.mid"));
        session.open(QStringLiteral("/m/song.mid"), OpenOrigin::CommandLine);
        QCOMPARE(session.window().currentTab, 1);
    }

    // Each command names the parts of the frame it changed, once each, and
    // no other part.
    void framePartsChangedByEachCommand_data()
    {
        // The number selects the case in the switch of the test below, so rows and cases have to
        // be changed together.
        QTest::addColumn<int>("command");
        QTest::addColumn<QStringList>("parts");
        QTest::newRow("narrow layout") << 0 << QStringList{"geometry", "marks"};
        // The setup has already chosen the wide layout, so choosing it again still announces both
        // parts.
        QTest::newRow("wide layout") << 1 << QStringList{"geometry", "marks"};
        QTest::newRow("centre") << 2 << QStringList{"geometry"};
        QTest::newRow("search tab") << 3 << QStringList{"tab", "toolbar"};
        QTest::newRow("music tab") << 4 << QStringList{"tab", "toolbar"};
        // Selecting the current tab again announces the tab but leaves the toolbar alone.
        QTest::newRow("the same tab again") << 5 << QStringList{"tab"};
        QTest::newRow("find on the Sound tab") << 6 << QStringList{"tab", "toolbar"};
        QTest::newRow("close a picture in the wide layout") << 7 << QStringList{"geometry", "toolbar"};
        QTest::newRow("moved by the user") << 8 << QStringList{};
    }
    void framePartsChangedByEachCommand()
    {
        QFETCH(int, command);
        QFETCH(QStringList, parts);
        FakePorts fakes;
        fakes.pictures.sizes.insert(QStringLiteral("/pics/a.bmp"), QSize(100, 50));
        Session session(fakes.ports(), QString());
        session.preload();
        session.loadMainWindow();
        session.activateMainWindow();
        session.useWideLayout();
        session.image().fileSelected(QStringLiteral("/pics"), QStringLiteral("a.bmp"));
        session.image().openSelected();
        // These two commands start from tab 2. The move is made before the signals are connected,
        // so it is not heard.
        if (command == 5 || command == 6)
            session.setCurrentTab(2);
        QStringList heard;
        // Connected only after the whole setup; otherwise the signals of loading, activation and
        // opening the picture would be in the list.
        connect(&session, &Session::geometryChanged, this, [&heard] { heard << QStringLiteral("geometry"); });
        connect(&session, &Session::layoutMarksChanged, this, [&heard] { heard << QStringLiteral("marks"); });
        connect(&session, &Session::currentTabChanged, this, [&heard] { heard << QStringLiteral("tab"); });
        connect(&session, &Session::toolbarChanged, this, [&heard] { heard << QStringLiteral("toolbar"); });
        switch (command) {
        case 0: session.useNarrowLayout(); break;
        case 1: session.useWideLayout(); break;
        case 2: session.centreWindow(); break;
        case 3: session.setCurrentTab(4); break;
        case 4: session.setCurrentTab(1); break;
        case 5: session.setCurrentTab(2); break;
        case 6: session.search().findClicked(QString(), QString()); break;
        case 7: session.image().closeImage(); break;
        case 8: session.windowMoved(10, 20); break;
        }
        // Lists are compared with their order, so "marks" before "geometry" fails just as a
        // missing or doubled name does.
        QCOMPARE(heard, parts);
    }

    // The same file is opened twice and only tabFocused comes between: the first open leaves tab 0
    // in front, the second brings tab 1.
    void tabFocusAsksOpenRoutinesToSelectTheirTab()
    {
        FakePorts fakes;
        fakes.music.playable.insert(QStringLiteral("/m/song.mid"));
        Session session(fakes.ports(), QString());
        session.open(QStringLiteral("/m/song.mid"), OpenOrigin::CommandLine);
        QCOMPARE(session.window().currentTab, 0);
        session.tabFocused();
        session.open(QStringLiteral("/m/song.mid"), OpenOrigin::CommandLine);
        QCOMPARE(session.window().currentTab, 1);
    }

    // Six double clicks on the logo, however far apart, open the About window
    // in place of the main window; a double click on it brings the main
    // window back on the tab it had.
    void theLogoOpensTheAboutWindow()
    {
        FakePorts fakes;
        Session session(fakes.ports(), QString());
        session.setCurrentTab(MainWindowState::kAboutTab);
        for (int i = 0; i < 5; ++i)
            session.logoDoubleClicked();
        // Leaving the About tab after five double clicks must not reset the count, so the next one
        // is the sixth. It also gives the main window a different tab to come back to.
        session.setCurrentTab(1);
        QVERIFY(!session.window().aboutOpen);
        session.logoDoubleClicked();
        QVERIFY(session.window().aboutOpen);
        QVERIFY(!session.window().mainShown);
        session.aboutWindowDoubleClicked();
        QVERIFY(!session.window().aboutOpen);
        QVERIFY(session.window().mainShown);
        QCOMPARE(session.window().currentTab, 1);
        // Had the count gone on from six, one of these five could open the window again.
        for (int i = 0; i < 5; ++i)  // the count starts again
            session.logoDoubleClicked();
        QVERIFY(!session.window().aboutOpen);
    }

    void shrinkingChangesOnlyVisibility()
    {
        FakePorts fakes;
        Session session(fakes.ports(), QString());
        session.setCurrentTab(2);
        // A copy, not a reference, so that it keeps the values from before shrinking.
        const MainWindowState before = session.window();
        session.shrinkToTray();
        QVERIFY(!session.window().mainShown);
        session.restoreFromTray();
        QVERIFY(session.window().mainShown);
        QCOMPARE(session.window().currentTab, before.currentTab);
        QCOMPARE(session.window().left, before.left);
        QCOMPARE(session.window().width, before.width);
    }

    void generalInformationOpensTheReadme()
    {
        FakePorts fakes;
        fakes.driveC.systemWindowsDirectory = QStringLiteral("/x/drive_c/windows");
        Session session(fakes.ports(), QString());
        session.preload();
        session.loadSplash();
        session.setCurrentTab(3);
        session.openGeneralInformation();
        // The fake editor notes folder and file joined by "|". The folder is the one settled
        // during the start, with its added separator, and the list comparison also proves that a
        // single editor was opened.
        QCOMPARE(fakes.editor.opened, QStringList{"/x/drive_c/windows/|readme.txt"});
        QCOMPARE(session.window().currentTab, 3);
    }
};

// Runs with a core application and no GUI, so the tests need no display; window state is checked
// as plain values.
QTEST_GUILESS_MAIN(TestSession)
#include "tst_session.moc"
