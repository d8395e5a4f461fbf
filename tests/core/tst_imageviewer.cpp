/*
 * Drives the image viewer through a whole session built on fake ports and checks the window and
 * viewer state that the commands leave behind. A test builds a Viewer, which writes the layout
 * setting and starts the session, then calls commands such as openSelected, scroll or zoomIn and
 * compares sizes, offsets and paths. Lengths are in twips, 15 to a screen pixel at a device ratio
 * of 1, so a 1024-pixel screen is 15360 wide. Selecting a file and opening it are separate steps,
 * and several checks turn on which of the two has happened.
 */
#include "core/session.h"
#include "fakeports.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// A session after start-up on a screen of the given size, with the given
// layout marks, and two pictures in /pics: a.bmp (100 x 50) and b.bmp (600 x 400).
struct Viewer {
    // The setting file has to be written before the start-up calls, because the layout marks are
    // taken from it there. With both flags false it still writes "0", so Viewer(false, false)
    // starts just as Viewer(false, true) does. A QVERIFY that fails here returns from the
    // constructor only, and the test body goes on with a session that is not fully started.
    Viewer(bool hrm, bool lrm, int screenWidth = 1024, int screenHeight = 768) : fakes(screenWidth, screenHeight)
    {
        fakes.pictures.sizes.insert(QStringLiteral("/pics/a.bmp"), QSize(100, 50));
        fakes.pictures.sizes.insert(QStringLiteral("/pics/b.bmp"), QSize(600, 400));
        QVERIFY(fakes.box.makeFolder(QStringLiteral("c")));
        QVERIFY(fakes.box.writeBytes("c/res.cfg", hrm ? "1\r\n" : "0\r\n"));
        session.preload();
        session.loadMainWindow();
        session.activateMainWindow();
        if (hrm && lrm) {
            QVERIFY(fakes.box.writeBytes("c/res.cfg", "0\r\n"));
            session.readLayoutSetting();  // a second setting adds its mark to the first
        }
        select(QStringLiteral("a.bmp"));
    }
    // Selecting does not count as viewing: after the constructor has selected a.bmp, the
    // full-screen view still has no picture to show.
    void select(const QString &name) { session.image().fileSelected(QStringLiteral("/pics"), name); }
    const MainWindowState &w() const { return session.window(); }
    const ViewerState &viewer() const { return session.image().state(); }

    // Must stay declared above session, whose initialiser calls fakes.ports(). Members are built
    // in this order and destroyed in reverse, so the fakes also outlive the session.
    FakePorts fakes;
    Session session{fakes.ports(), QString()};
};

}  // namespace

// Qt Test runs the private slots as tests; one whose name ends in _data fills the rows for the
// test it is named after, which then runs once a row. Each run builds its own Viewer, so nothing
// carries over from one to the next.
class TestImageViewer : public QObject {
    Q_OBJECT
private slots:
    void selectingAFileRecordsItsPath()
    {
        Viewer v(true, false);
        // The folder already ends in a slash, so joining must give "/A.JPG" and not "//A.JPG".
        v.session.image().fileSelected(QStringLiteral("/"), QStringLiteral("A.JPG"));
        QCOMPARE(v.session.state().currentFile(MediaKind::Image), QStringLiteral("/A.JPG"));
        QCOMPARE(v.viewer().previewPath, QStringLiteral("/A.JPG"));
        QCOMPARE(v.viewer().list.tip, QStringLiteral("/A.JPG"));
    }

    void viewSequenceByMode_data()
    {
        QTest::addColumn<bool>("hrm");
        QTest::addColumn<bool>("lrm");
        QTest::addColumn<double>("width");
        QTest::addColumn<int>("inTabPanelTop");
        QTest::addColumn<bool>("side");
        QTest::addColumn<bool>("inTab");
        // 10845 is the width of the wide window and 5940 that of the narrow one. A panel top of
        // 6000 keeps the in-tab panel out of sight, while 100 brings it into view.
        QTest::newRow("high") << true << false << 10845.0 << 6000 << true << false;
        QTest::newRow("low") << false << true << 5940.0 << 100 << false << true;
        // With both marks set both sequences take effect: the window ends up wide, the in-tab
        // panel comes up to 100, and both areas hold the picture.
        QTest::newRow("both") << true << true << 10845.0 << 100 << true << true;
    }
    void viewSequenceByMode()
    {
        QFETCH(bool, hrm);
        QFETCH(bool, lrm);
        QFETCH(double, width);
        QFETCH(int, inTabPanelTop);
        QFETCH(bool, side);
        QFETCH(bool, inTab);
        Viewer v(hrm, lrm);
        QCOMPARE(v.w().wideLayoutChecked, hrm);
        QCOMPARE(v.w().narrowLayoutChecked, lrm);
        v.session.image().openSelected();
        QCOMPARE(v.w().width, width);
        QCOMPARE(v.viewer().inTabPanelTop, inTabPanelTop);
        QCOMPARE(v.viewer().side.picturePath == QLatin1String("/pics/a.bmp"), side);
        QCOMPARE(v.viewer().inTab.picturePath == QLatin1String("/pics/a.bmp"), inTab);
        QCOMPARE(v.session.image().state().viewedPath, QStringLiteral("/pics/a.bmp"));
        QVERIFY(v.w().toolbar.zoomInEnabled);
        QVERIFY(v.viewer().logoMenuEnabled);
        QCOMPARE(v.session.image().state().sidePanelOpen, hrm);
    }

    // On a screen of two device pixels a pixel, a picture at its natural
    // size takes half the twips: each of its pixels is one of the screen's.
    void naturalSizeIsPixelExactOnADenseScreen()
    {
        Viewer v(true, false);
        // Set after start-up, so the ratio has to be read when the picture is opened. 100 x 50
        // pixels at 15 / 2 twips each give 750 x 375, and the scroll minimum follows from the
        // halved width: 4515 - 750 = 3765.
        v.fakes.screen.dpr_ = 2;
        v.session.image().openSelected();
        QCOMPARE(v.viewer().side.width, 750.0f);
        QCOMPARE(v.viewer().side.height, 375.0f);
        QCOMPARE(v.viewer().side.horizontal.min(), 4515 - 750);
    }

    void neitherModeRunsOnlyTheCommandsOwnSteps()
    {
        Viewer v(false, false);
        QVERIFY(v.fakes.box.writeBytes("c/res.cfg", "x\r\n"));
        // The session inside v read its setting in the constructor, so a second one is started on
        // the same ports to read the "x". It ends with neither area filled and the narrow width
        // kept, yet the path is still recorded as viewed and the logo menu is enabled.
        Session fresh(v.fakes.ports(), QString());
        fresh.preload();
        fresh.loadMainWindow();
        fresh.image().fileSelected(QStringLiteral("/pics"), QStringLiteral("a.bmp"));
        fresh.image().openSelected();
        QCOMPARE(fresh.window().width, 5940.0);
        QVERIFY(fresh.image().state().side.picturePath.isEmpty());
        QVERIFY(fresh.image().state().inTab.picturePath.isEmpty());
        QVERIFY(fresh.image().state().logoMenuEnabled);
        QCOMPARE(fresh.image().state().viewedPath, QStringLiteral("/pics/a.bmp"));
    }

    // A minimum is the size of the area less that of the picture, the side area being 4515 x 3315.
    // For a.bmp that is 4515 - 1500 = 3015 across and 3315 - 750 = 2565 down; for b.bmp it is 4515
    // - 9000 = -4485 and 3315 - 6000 = -2685.
    void scrollMinima_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("vertical");
        QTest::addColumn<int>("horizontal");
        QTest::newRow("100 x 50") << "a.bmp" << 2565 << 3015;
        QTest::newRow("600 x 400") << "b.bmp" << -2685 << -4485;
        // The fake holds no size for this name, so the picture is as large as the area and both
        // differences come to 0.
        QTest::newRow("not a picture keeps the area's size") << "notes.txt" << 0 << 0;
    }
    void scrollMinima()
    {
        QFETCH(QString, name);
        QFETCH(int, vertical);
        QFETCH(int, horizontal);
        Viewer v(true, false);
        v.select(name);
        v.session.image().openSelected();
        QCOMPARE(v.viewer().side.vertical.min(), vertical);
        QCOMPARE(v.viewer().side.horizontal.min(), horizontal);
        // The maximum is 0 even where the minimum is positive, as with 2565 for a.bmp. Code that
        // uses the range must not take min() to be the smaller end.
        QCOMPARE(v.viewer().side.vertical.max(), 0);
    }

    void aSmallScreenFallsBackOnceWithAMessage()
    {
        // 640 pixels are 9600 twips, too few for the wide window's 10845.
        Viewer v(true, false, 640, 480);
        v.session.image().openSelected();
        QCOMPARE(v.fakes.messages.shown.size(), 1);
        QCOMPARE(v.fakes.messages.shown[0].title, QStringLiteral("Changing View Resolution Mode"));
        QCOMPARE(v.fakes.messages.shown[0].text,
                 QStringLiteral("You should use 800x600 or higher resolution for this feature.  Use the Low-Resolution option."));
        QCOMPARE(v.w().width, 5940.0);
        QVERIFY(v.w().narrowLayoutChecked);
        QVERIFY(!v.w().wideLayoutChecked);
        QCOMPARE(v.viewer().inTab.picturePath, QStringLiteral("/pics/a.bmp"));
        QCOMPARE(v.viewer().inTabPanelTop, 100);
        QVERIFY(v.session.image().state().sidePanelOpen);  // centred once all the same
        // The fallback has moved the mark to the narrow layout, so this second open no longer asks
        // for the wide window and has nothing to warn about.
        v.session.image().openSelected();
        QCOMPARE(v.fakes.messages.shown.size(), 1);
    }

    void openByPathOnASmallScreenSwitchesSilently()
    {
        Viewer v(true, false, 640, 480);
        v.session.image().open(QStringLiteral("/pics/b.bmp"), false);
        QVERIFY(v.fakes.messages.shown.isEmpty());
        QVERIFY(v.w().narrowLayoutChecked);
        // Opening by path puts the in-tab panel at 60, where openSelected puts it at 100.
        QCOMPARE(v.viewer().inTabPanelTop, 60);
        QCOMPARE(v.viewer().inTab.picturePath, QStringLiteral("/pics/b.bmp"));
        QCOMPARE(v.session.state().currentFile(MediaKind::Image), QStringLiteral("/pics/a.bmp"));  // open by path leaves it
    }

    // Viewed from the list's pop-up, the picture widens the window where it
    // stands; one near the screen's right edge moves in just enough to stay on it.
    void aWidenedWindowStaysOnTheScreen()
    {
        Viewer v(true, false);
        v.session.windowMoved(4710, 1000);  // the narrow window centred on a 1024-pixel screen
        // Unlike the first openSelected, viewImage does not centre. Widened at 4710 the window
        // would end at 4710 + 10845 = 15555, which is 195 past the edge at 15360, so its left side
        // moves to 4515.
        v.session.image().viewImage();
        QCOMPARE(v.w().width, 10845.0);
        QCOMPARE(v.w().left, 15360.0 - 10845.0);
        QCOMPARE(v.w().top, 1000.0);
        // Closing makes the window narrow again, so the next viewImage has to widen it anew, this
        // time from 1000, where 1000 + 10845 = 11845 fits.
        v.session.image().closeImage();
        v.session.windowMoved(1000, 1000);
        v.session.image().viewImage();
        QCOMPARE(v.w().left, 1000.0);  // room enough: it stays where it was
    }

    void centreOnceAgainstCentreFully()
    {
        Viewer v(true, false);
        v.session.image().openSelected();
        QCOMPARE(v.w().left, 2257.0);  // (15360 - 10845) \ 2
        v.session.windowMoved(0, 0);
        // The centring was used up by the first open, so the window stays where it was moved to.
        v.session.image().openSelected();
        QCOMPARE(v.w().left, 0.0);
        v.session.image().closeFile();
        v.session.image().openSelected();
        QCOMPARE(v.w().left, 0.0);  // Close File does not re-arm the centring
        // This command centres on every call, both across and down, whether or not the one-time
        // centring has been spent.
        v.session.image().unstretchImage();
        QCOMPARE(v.w().left, 2257.0);
        // The height is read from the state, and its fraction is dropped before the integer
        // halving; 11520 is 768 pixels at 15 twips.
        QCOMPARE(v.w().top, double((11520 - int(v.w().height)) / 2));
        v.session.windowMoved(15, 15);
        v.session.image().unstretchImage();
        QCOMPARE(v.w().left, 2257.0);  // every time
        v.session.image().closeImage();
        QCOMPARE(v.w().width, 5940.0);
        // Here closeImage differs from closeFile: it ends with the side panel marked as closed and
        // the window narrow, and the next open centres again.
        QVERIFY(!v.session.image().state().sidePanelOpen);
        QVERIFY(!v.w().toolbar.zoomInEnabled);
        v.session.windowMoved(0, 0);
        v.session.image().openSelected();
        QCOMPARE(v.w().left, 2257.0);  // the toolbar's Close re-arms it
    }

    void stretchCommands()
    {
        Viewer v(true, false);
        v.session.image().viewImageStretched();
        QVERIFY(v.viewer().sideStretch);
        QVERIFY(v.viewer().inTabStretch);
        QVERIFY(v.viewer().side.stretch);
        QCOMPARE(v.viewer().side.width, 4515.0f);
        // A stretched picture is exactly as wide as its area, so 4515 - 4515 leaves nothing to
        // scroll.
        QCOMPARE(v.viewer().side.horizontal.min(), 0);
        // The two stretch boxes move together: clearing the in-tab one clears the side one too,
        // and the picture returns to its natural 100 x 15 = 1500.
        v.session.image().inTabStretchClicked(false);
        QVERIFY(!v.viewer().sideStretch);
        QCOMPARE(v.viewer().side.width, 1500.0f);
        v.session.image().stretchImage();
        QVERIFY(v.viewer().inTabStretch);
        QVERIFY(v.viewer().side.stretch);
    }

    void viewImageStretchedInTheLowModeKeepsTheBoxes()
    {
        Viewer v(false, true);
        // In the narrow layout this command brings up the in-tab panel but does not tick the
        // stretch boxes, in contrast to the wide layout.
        v.session.image().viewImageStretched();
        QVERIFY(!v.viewer().sideStretch);
        QVERIFY(!v.viewer().inTab.stretch);
        QCOMPARE(v.viewer().inTabPanelTop, 60);
    }

    void zoomInStopsPastTheLimit()
    {
        Viewer v(true, false);
        v.session.image().stretchImage();
        QCOMPARE(v.viewer().side.width, 4515.0f);
        // A step multiplies both sides by 1.1, so thirteen of them take 4515 to about 15587 and
        // 3315 to about 11444. The minima follow as 4515 - 15587 = -11072 and 3315 - 11444 =
        // -8129; the tolerance of 2 allows for float rounding.
        for (int i = 1; i <= 13; ++i) {
            const float before = v.viewer().side.width;
            v.session.image().zoomIn();
            QVERIFY2(v.viewer().side.width > before, qPrintable(QString::number(i)));
        }
        QVERIFY(qAbs(v.viewer().side.width - 15587) < 2);
        QVERIFY(qAbs(v.viewer().side.horizontal.min() - -11072) < 2);
        QVERIFY(qAbs(v.viewer().side.vertical.min() - -8129) < 2);
        // Taken by value, because viewer() refers to the live state and would change along with
        // it. Step 13 still went through from a width of about 14170, but from 15587 a further
        // step must leave the size alone.
        const ImageAreaState after13 = v.viewer().side;
        v.session.image().zoomIn();
        QCOMPARE(v.viewer().side.width, after13.width);
        QCOMPARE(v.viewer().side.height, after13.height);
        // The out-of-sight in-tab area was zoomed the same way.
        QVERIFY(v.viewer().inTab.stretch);
    }

    void zoomOutFromAStretchedPicture()
    {
        Viewer v(true, false);
        v.session.image().stretchImage();
        v.session.image().zoomOut();
        // Zooming out divides by 1.1, the exact reverse of zooming in: 4515 / 1.1 is about 4104.5,
        // where a factor of 0.9 would give 4063.5. The minima 410.5 and 301.4 lose their
        // fractions.
        QVERIFY(qAbs(v.viewer().side.width - 4104.5f) < 1);
        QVERIFY(qAbs(v.viewer().side.height - 3013.6f) < 1);
        QCOMPARE(v.viewer().side.horizontal.min(), 410);
        QCOMPARE(v.viewer().side.vertical.min(), 301);
        // There is no lower limit to match the upper one, so repeated steps take the width below a
        // single twip.
        for (int i = 0; i < 200; ++i)
            v.session.image().zoomOut();
        QVERIFY(v.viewer().side.width < 1);
    }

    void zoomInOnAnOverhangingPictureOnlyStretches()
    {
        Viewer v(true, false);
        v.fakes.pictures.sizes.insert(QStringLiteral("/pics/big.bmp"), QSize(1000, 800));
        v.select(QStringLiteral("big.bmp"));
        v.session.image().openSelected();
        QCOMPARE(v.viewer().side.horizontal.min(), -10485);
        // The picture is 15000 wide and overhangs by 10485, already past the zoom limit. The
        // command therefore turns stretching on but leaves the width as it was.
        v.session.image().zoomIn();
        QVERIFY(v.viewer().side.stretch);
        QCOMPARE(v.viewer().side.width, 15000.0f);
    }

    void fullScreenShowsTheViewedPicture()
    {
        Viewer v(true, false);
        v.session.image().openFullScreen();
        QVERIFY(v.viewer().fullScreen.open);
        QVERIFY(v.viewer().fullScreen.path.isEmpty());  // nothing opened yet: black
        v.session.image().closeFullScreen();
        v.session.image().openSelected();
        v.select(QStringLiteral("b.bmp"));
        // Ticking the box redraws the panel with the selected file but does not make it the viewed
        // one. Full screen follows the viewed path, so it still shows a.bmp, the last picture
        // opened.
        v.session.image().sideStretchClicked(true);  // shows b in the panel
        QCOMPARE(v.viewer().side.picturePath, QStringLiteral("/pics/b.bmp"));
        v.session.image().openFullScreen();
        QCOMPARE(v.viewer().fullScreen.path, QStringLiteral("/pics/a.bmp"));
        QVERIFY(v.viewer().fullScreen.stretch);
    }

    void openByPathFromTheSearch()
    {
        Viewer v(true, false);
        v.session.setCurrentTab(4);
        // A found picture opened in the wide layout shows in the side panel, so the search tab can
        // stay in front.
        v.session.open(QStringLiteral("/pics/b.bmp"), OpenOrigin::Found);
        QCOMPARE(v.w().currentTab, 4);
        QCOMPARE(v.w().toolbar.openTip, QStringLiteral("Open MediaAgent"));
        QCOMPARE(v.viewer().side.picturePath, QStringLiteral("/pics/b.bmp"));
        QCOMPARE(v.session.image().state().viewedPath, QStringLiteral("/pics/b.bmp"));
        v.session.open(QStringLiteral("/pics/b.bmp"), OpenOrigin::CommandLine);  // the search is left behind: the Image tab comes forward
        QCOMPARE(v.w().currentTab, 0);
    }

    // A found picture opened: the window hears of the new tab, width and
    // toolbar only once the viewer holds the picture, and the search hears of
    // nothing before its own call has returned.
    void theWindowHearsOfAnOpenOnceItIsOver_data()
    {
        QTest::addColumn<bool>("enter");
        QTest::newRow("double click, narrow layout stays on the Image tab") << false;
        QTest::newRow("Enter, wide layout returns to the search") << true;
    }
    void theWindowHearsOfAnOpenOnceItIsOver()
    {
        QFETCH(bool, enter);
        Viewer v(enter, !enter);
        v.session.setCurrentTab(4);
        QStringList heard;
        // The lambda runs inside the emitting call and notes both areas' paths as they stand at
        // that moment. Just one area is filled in each row, so a good entry ends in a single path,
        // and a signal sent too early ends in none.
        const auto note = [&v, &heard](const char *what) {
            return [&v, &heard, what] {
                heard << QString::fromLatin1(what) + QLatin1Char(' ') + v.viewer().inTab.picturePath + v.viewer().side.picturePath;
            };
        };
        QObject::connect(&v.session, &Session::geometryChanged, &v.session, note("geometry"));
        QObject::connect(&v.session, &Session::toolbarChanged, &v.session, note("toolbar"));
        QObject::connect(&v.session, &Session::currentTabChanged, &v.session, note("tab"));
        QObject::connect(&v.session.image(), &ImageViewer::changed, &v.session, note("viewer"));
        if (enter)
            v.session.search().foundEnterPressed(QStringLiteral("/pics/b.bmp"));
        else
            v.session.search().foundDoubleClicked(QStringLiteral("/pics/b.bmp"));
        QVERIFY(!heard.isEmpty());
        QCOMPARE(heard.first().section(QLatin1Char(' '), 1), QStringLiteral("/pics/b.bmp"));
        for (const QString &signal : std::as_const(heard))
            QVERIFY2(signal.endsWith(QStringLiteral("/pics/b.bmp")), qPrintable(signal));
        // However many steps an open takes, the viewer announces itself once.
        QCOMPARE(heard.count(QStringLiteral("viewer /pics/b.bmp")), 1);
        QVERIFY(heard.contains(QStringLiteral("toolbar /pics/b.bmp")));
        // With Enter the current tab ends at 4, where it began, so no tab signal is due.
        QCOMPARE(heard.contains(QStringLiteral("tab /pics/b.bmp")), !enter);
        QCOMPARE(v.w().currentTab, enter ? 4 : 0);
    }

    void scrollingMovesWithinTheRange()
    {
        Viewer v(true, false);
        v.select(QStringLiteral("b.bmp"));
        v.session.image().openSelected();
        // A scroll step changes the viewer alone: the window's frame is not shown again.
        QSignalSpy viewerChanged(&v.session.image(), &ImageViewer::changed);
        QSignalSpy geometry(&v.session, &Session::geometryChanged);
        QSignalSpy marks(&v.session, &Session::layoutMarksChanged);
        QSignalSpy tab(&v.session, &Session::currentTabChanged);
        QSignalSpy toolbar(&v.session, &Session::toolbarChanged);
        // The range for b.bmp runs from -4485 to 0. -3000 lies inside it; the later -5000 does not
        // and is dropped rather than cut to -4485, so it sends no signal either.
        v.session.image().scroll(true, true, -3000);
        QCOMPARE(v.viewer().side.horizontal.value(), -3000);
        QCOMPARE(viewerChanged.count(), 1);
        QCOMPARE(geometry.count() + marks.count() + tab.count() + toolbar.count(), 0);
        v.session.image().scroll(true, true, -5000);  // beyond the far edge: refused
        QCOMPARE(v.viewer().side.horizontal.value(), -3000);
        QCOMPARE(viewerChanged.count(), 1);
        v.select(QStringLiteral("a.bmp"));
        // The offset of -3000 is carried over to a.bmp, whose range lies between 0 and 3015, and
        // so it moves to the nearer end, 0.
        v.session.image().openSelected();  // a smaller picture pulls the offset into its range
        QCOMPARE(v.viewer().side.horizontal.value(), 0);
    }
};

// The tests run under a QCoreApplication, without a display, so nothing here may need a GUI
// application. The moc output is included below because the Q_OBJECT class is defined in this
// source file.
QTEST_GUILESS_MAIN(TestImageViewer)
#include "tst_imageviewer.moc"
