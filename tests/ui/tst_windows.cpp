#include "core/pathjoin.h"
#include "core/session.h"
#include "fakeports.h"
#include "windowfixtures.h"
#include "fakedrives.h"
#include "ui/mainwindow.h"
#include "ui/splashwindow.h"
#include "ui/mainmenus.h"
#include "ui/maintoolbar.h"
#include "ui/browserpane.h"
#include "ui/controls/dirlist.h"
#include "ui/controls/filelist.h"
#include "ui/controls/flatbutton.h"
#include "ui/imagetab.h"
#include "ui/logopanel.h"
#include "core/logochanger.h"
#include "ui/abouttab.h"
#include "ui/aboutwindow.h"
#include "ui/trayiconwindow.h"
#include "ui/program.h"
#include "faketray.h"
#include <QMenu>
#include "ui/playertab.h"
#include "ui/selectlocation.h"
#include "ui/transferdialogs.h"
#include "ui/transferprogress.h"
#include <QProgressBar>
#include "ui/searchtab.h"
#include "ui/controls/listbox.h"
#include <QPushButton>
#include <QRadioButton>
#include "ui/viewerpanel.h"
#include "ui/controls/pictureview.h"
#include "ui/controls/scrollbar.h"
#include <QCheckBox>
#include "platform/qtmessages.h"
#include <QApplication>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>
#include <QLabel>

#include <QAction>
#include <QDir>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>

#include <memory>

namespace {

// A main window as the program makes it when started in `folder`: the lists
// read the working folder of that moment.
struct StartedIn {
    explicit StartedIn(FakePorts &fakes, const QString &folder) : session(fakes.ports(), QString()), pictures(fakes.pictures)
    {
        const QString before = QDir::currentPath();
        QDir::setCurrent(folder);
        session.preload();
        window = std::make_unique<MainWindow>(session, drives, pictures, TwipsGeometry(15));
        QDir::setCurrent(before);
        session.loadMainWindow();
    }

    FakeDrives drives;
    Session session;
    PictureSchedulers pictures;
    std::unique_ptr<MainWindow> window;
};

}  // namespace

class TestWindows : public QObject {
    Q_OBJECT
private slots:
    // A message never outgrows the screen, whatever it lists; what it leaves
    // out stays in its details. Names show as they are, never as markup.
    void aMessageFitsTheScreen()
    {
        QStringList folders;
        for (int i = 0; i < 400; ++i)
            folders << QStringLiteral("/deep/tree/%1/").arg(i) + QString(300, QLatin1Char('x'));
        const QString text = QStringLiteral("These folders could not be read:\n<b>bold</b>\n") + folders.join(QLatin1Char('\n'));
        QSize seen;
        QString details, shown;
        QTimer::singleShot(0, this, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            QVERIFY(box);
            seen = box->sizeHint().expandedTo(box->size());
            details = box->detailedText();
            shown = box->text();
            QCOMPARE(box->textFormat(), Qt::PlainText);
            box->accept();
        });
        QtMessages().show(text, QStringLiteral("Tarnivox"), MessageIcon::Warning);
        const QSize screen = QGuiApplication::primaryScreen()->availableGeometry().size();
        QVERIFY2(seen.width() <= screen.width() && seen.height() <= screen.height(),
                 qPrintable(QStringLiteral("%1x%2").arg(seen.width()).arg(seen.height())));
        QCOMPARE(details, text);
        QVERIFY(shown.contains(QStringLiteral("<b>bold</b>")));
        QVERIFY(shown.contains(QStringLiteral("more lines")));
    }

    void escapeSkipsTheSplash()
    {
        SplashWindow splash(TwipsGeometry(15));
        QCOMPARE(splash.size(), QSize(301, 151));
        QSignalSpy load(&splash, &SplashWindow::loadMainWindow);
        splash.startTimer.start(60000);
        QTest::keyClick(&splash, Qt::Key_Space);
        QCOMPARE(load.size(), 0);
        QTest::keyClick(&splash, Qt::Key_Escape);
        QCOMPARE(load.size(), 1);
        QVERIFY(splash.startTimer.isActive());  // the key does the tick's work without stopping the timer
    }

    // The window shows what the session holds and hands commands back to it.
    void mainWindowFollowsTheSession()
    {
        FakePorts fakes;
        FakeDrives drives;
        Session session(fakes.ports(), QStringLiteral("/x/tone.wav"));
        session.preload();
        PictureSchedulers pictures(fakes.pictures);
        MainWindow window(session, drives, pictures, TwipsGeometry(15));
        session.loadMainWindow();
        session.activateMainWindow();
        QCOMPARE(window.windowTitle(), QStringLiteral("Tarnivox 98 1.0 Beta 1"));
        QCOMPARE(window.width(), 396);
        QVERIFY(!window.toolbar->openButton->icon().isNull());
        QCOMPARE(window.tabs->count(), 6);
        QCOMPARE(window.tabs->tabText(4), QStringLiteral("MediaAgent"));
        QCOMPARE(window.tabs->currentIndex(), 2);
        QCOMPARE(window.toolbar->openButton->toolTip(), QStringLiteral("Open Sound (Ctrl+O)"));
        QVERIFY(!window.toolbar->zoomInButton->isEnabled());
        QVERIFY(window.menus->wideLayout->isChecked());
        QVERIFY(!window.menus->logoChangeMenu->isEnabled());

        window.tabs->setCurrentIndex(5);  // as a click on the tab does
        QCOMPARE(session.window().currentTab, 5);
        QVERIFY(!window.toolbar->openButton->isEnabled());

        window.menus->narrowLayout->trigger();
        QVERIFY(window.menus->narrowLayout->isChecked());
        QVERIFY(!window.menus->wideLayout->isChecked());

        QSignalSpy exits(&window, &MainWindow::exitRequested);
        window.menus->quit->trigger();
        window.toolbar->quitButton->click();
        window.close();
        QCOMPARE(exits.size(), 3);
    }

    // The window is painted before the lists read the working folder, which
    // may hold a hundred thousand files; then the shown tab's lists show that
    // folder, and each other tab's when it first shows, except one opened
    // elsewhere in the meantime.
    void listsShowTheWorkingFolderAfterTheFirstPaint()
    {
        FakePorts fakes;
        QVERIFY(fakes.box.makeFolder(QStringLiteral("here/sub")));
        QVERIFY(fakes.box.writeBytes("here/a.jpg", "x"));
        QVERIFY(fakes.box.makeFolder(QStringLiteral("elsewhere")));
        const QString here = fakes.box.file(QStringLiteral("here"));
        const QString elsewhere = fakes.box.file(QStringLiteral("elsewhere"));
        StartedIn started(fakes, here);
        MainWindow &window = *started.window;
        QCOMPARE(window.imageTab->browser->file->model().count(), 0);
        QVERIFY(window.musicTab->browser->dir->setPath(elsewhere));
        window.show();
        QTRY_COMPARE(window.imageTab->browser->dir->path(), here);
        QTRY_COMPARE(window.imageTab->browser->file->model().fileName(0), QStringLiteral("a.jpg"));
        const QList<BrowserPane *> hidden{window.soundTab->browser, window.videoTab->browser, window.searchTab->browser};
        for (BrowserPane *pane : hidden)
            QVERIFY2(pane->dir->path().isEmpty(), "a hidden tab read its folder before it showed");
        for (int tab : {2, 3, 4}) {
            window.tabs->setCurrentIndex(tab);
            QTRY_COMPARE(hidden[tab - 2]->dir->path(), here);
        }
        window.tabs->setCurrentIndex(1);
        QCOMPARE(window.musicTab->browser->dir->path(), elsewhere);
        window.close();
    }

    // Ctrl+Tab and Ctrl+Shift+Tab change the tab from the side viewer's
    // scroll bar too, which lies beside the tabs, not on their pages.
    void ctrlTabChangesTheTabFromTheSideViewer()
    {
        FakePorts fakes;
        StartedIn started(fakes, fakes.box.path());
        MainWindow &window = *started.window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.tabs->setCurrentIndex(0);
        QWidget *bar = window.sidePanel->verticalBar;
        QTest::keyClick(bar, Qt::Key_Tab, Qt::ControlModifier);
        QTest::keyClick(bar, Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(window.tabs->currentIndex(), 2);
        QTest::keyClick(bar, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(window.tabs->currentIndex(), 1);
        window.close();
    }

    // A start folder removed before a tab first shows: that tab's lists show
    // the nearest folder above it, not nothing.
    void aStartFolderGoneGivesWayToTheFolderAbove()
    {
        FakePorts fakes;
        QVERIFY(fakes.box.makeFolder(QStringLiteral("here/deeper")));
        QVERIFY(fakes.box.writeBytes("b.wav", "x"));
        const QString deeper = fakes.box.file(QStringLiteral("here/deeper"));
        StartedIn started(fakes, deeper);
        MainWindow &window = *started.window;
        window.show();
        QTRY_COMPARE(window.imageTab->browser->dir->path(), deeper);
        QVERIFY(QDir(fakes.box.file(QStringLiteral("here"))).removeRecursively());
        window.tabs->setCurrentIndex(2);
        QTRY_COMPARE(window.soundTab->browser->dir->path(), QDir::toNativeSeparators(fakes.box.path()));
        QTRY_COMPARE(window.soundTab->browser->file->model().fileName(0), QStringLiteral("b.wav"));
        window.close();
    }

    // Selecting in the Image tab's list and pressing Enter opens the picture
    // in the side panel; the panel's picture area follows the session.
    void imageTabOpensTheSelectedPicture()
    {
        FakePorts fakes;
        QVERIFY(fakes.box.makeFolder(QStringLiteral("pics")));
        QVERIFY(fakes.box.writeBytes("pics/a.jpg", "x"));
        QVERIFY(fakes.box.writeBytes("pics/b.JPG", "x"));
        fakes.pictures.sizes.insert(fakes.box.file(QStringLiteral("pics/b.JPG")), QSize(100, 50));
        FakeDrives drives;
        Session session(fakes.ports(), QString());
        session.preload();
        PictureSchedulers pictures(fakes.pictures);
        MainWindow window(session, drives, pictures, TwipsGeometry(15));
        session.loadMainWindow();
        FileList *file1 = window.imageTab->browser->file;
        QVERIFY(window.imageTab->browser->dir->setPath(fakes.box.file(QStringLiteral("pics"))));
        QTRY_COMPARE(file1->model().count(), 2);
        file1->setListIndex(1);
        QCOMPARE(session.state().currentFile(MediaKind::Image), fakes.box.file(QStringLiteral("pics/b.JPG")));
        QCOMPARE(file1->toolTip(), session.state().currentFile(MediaKind::Image));
        QTest::keyClick(file1, Qt::Key_Space);
        QCOMPARE(session.window().width, 5940.0);  // only Enter opens
        QTest::keyClick(file1, Qt::Key_Return);
        QCOMPARE(session.window().width, 10845.0);
        QCOMPARE(window.width(), 723);
        QCOMPARE(window.sidePanel->image->size(), QSize(100, 50));
        // Min 3015 above Max 0: the bar runs from -3015 at the left to 0.
        QCOMPARE(window.sidePanel->horizontalBar->minimum(), -3015);
        QCOMPARE(window.sidePanel->horizontalBar->maximum(), 0);
        window.sidePanel->stretchBox->click();
        QVERIFY(session.image().state().inTabStretch);
        QCOMPARE(window.sidePanel->image->size(), QSize(301, 221));
    }

    // Find on the Sound tab chooses "Sound" and shows the search tab; find
    // there lists what the folder tree holds, and the folder list ends where
    // the search began.
    void findSearchesFromTheFolderList()
    {
        FakePorts fakes;
        for (const char *folder : {"tree/a", "tree/b"})
            QVERIFY(fakes.box.makeFolder(QString::fromLatin1(folder)));
        for (const char *file : {"tree/a/one.wav", "tree/b/two.wav", "tree/three.WAV", "tree/pic.jpg"})
            QVERIFY(fakes.box.writeBytes(file, "x"));
        const QString tree = fakes.box.file(QStringLiteral("tree"));
        FakeDrives drives;
        Session session(fakes.ports(), QString());
        session.preload();
        PictureSchedulers pictures(fakes.pictures);
        MainWindow window(session, drives, pictures, TwipsGeometry(15));
        session.loadMainWindow();
        session.setCurrentTab(2);
        window.toolbar->findButton->click();
        QCOMPARE(window.tabs->currentIndex(), MainWindowState::kSearchTab);
        QVERIFY(window.searchTab->soundOption->isChecked());
        QCOMPARE(window.searchTab->foundList->model()->rowCount(), 0);

        QVERIFY(window.searchTab->browser->dir->setPath(tree));
        window.toolbar->findButton->click();
        QTRY_VERIFY(!session.search().running());
        QCOMPARE(window.searchTab->foundList->model()->rowCount(), 3);
        QCOMPARE(session.search().found().item(2), joinPath(tree, QStringLiteral("three.WAV")));
        QCOMPARE(window.searchTab->browser->dir->path(), tree);
        window.searchTab->foundList->setCurrentIndex(window.searchTab->foundList->model()->index(0, 0));
        QCOMPARE(window.searchTab->foundList->toolTip(), joinPath(tree, QStringLiteral("b/two.wav")));
    }

    // Copy File opens "Select Location"; Done copies into its folder and
    // closes it. Delete File removes the file and the list shows it gone.
    void fileCommandsFromTheMusicList()
    {
        FakePorts fakes;
        for (const char *folder : {"music", "out"})
            QVERIFY(fakes.box.makeFolder(QString::fromLatin1(folder)));
        for (const char *file : {"music/a.mid", "music/b.mid"})
            QVERIFY(fakes.box.writeBytes(file, file));
        FakeDrives drives;
        Session session(fakes.ports(), QString());
        session.preload();
        PictureSchedulers pictures(fakes.pictures);
        MainWindow window(session, drives, pictures, TwipsGeometry(15));
        session.loadMainWindow();
        FileList *file2 = window.musicTab->browser->file;
        QVERIFY(window.musicTab->browser->dir->setPath(fakes.box.file(QStringLiteral("music"))));
        QTRY_COMPARE(file2->model().count(), 2);
        file2->setListIndex(0);

        window.menus->copyMusic->trigger();
        SelectLocation *dialog = window.transfers->dialog(MediaKind::Music);
        QVERIFY(dialog);
        QCOMPARE(dialog->objectName(), QStringLiteral("Form11"));
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Select Location"));
        // Centred on 1024 x 768, frame included; at least 4560 x 2820 twips.
        QVERIFY(dialog->outerTwips().width() >= 4560 && dialog->outerTwips().height() >= 2820);
        const auto centred = [](int screen, double size) { return qRound(((screen - qRound(size)) / 2) / 15.0); };
        QCOMPARE(dialog->pos(), QPoint(centred(15360, dialog->outerTwips().width()),
                                       centred(11520, dialog->outerTwips().height())));
        QVERIFY(dialog->isVisible());
        window.menus->copyMusic->trigger();
        QCOMPARE(window.transfers->dialog(MediaKind::Music), dialog);  // the same one, brought forward
        QCOMPARE(dialog->transferLabel->toolTip(), QStringLiteral("Copy a.mid into the folder above."));
        file2->setListIndex(1);  // another file selected before Done: it stays out of it
        QVERIFY(dialog->folderList->setPath(fakes.box.file(QStringLiteral("out"))));
        dialog->doneButton->click();
        QTRY_VERIFY(!window.transfers->dialog(MediaKind::Music));
        QTRY_COMPARE(Sandbox::contentOf(fakes.box.file(QStringLiteral("out/a.mid"))), QByteArray("music/a.mid"));
        QVERIFY(!QFile::exists(fakes.box.file(QStringLiteral("out/b.mid"))));

        // Delete File sends the file to the trash, off the window's thread.
        file2->setListIndex(0);
        window.menus->deleteMusic->trigger();
        QTRY_VERIFY(!QFile::exists(fakes.box.file(QStringLiteral("music/a.mid"))));
        QCOMPARE(Sandbox::contentOf(fakes.box.file(QStringLiteral("trash/a.mid"))), QByteArray("music/a.mid"));
        QTRY_COMPARE(file2->model().count(), 1);  // read again on a worker

        // With no file chosen the dialog says Done copies nothing, naming no blank.
        file2->setListIndex(-1);
        window.menus->copyMusic->trigger();
        QCOMPARE(window.transfers->dialog(MediaKind::Music)->transferLabel->toolTip(),
                 QStringLiteral("No file is chosen to copy: Done copies nothing."));
        window.transfers->dialog(MediaKind::Music)->close();
        QVERIFY(fakes.messages.shown.isEmpty());
    }

    // Select Location's folder list shows at least eight folders whole,
    // with the label and the buttons below it, inside the window.
    void selectLocationShowsEightFolders()
    {
        Sandbox box;
        for (int i = 0; i < 12; ++i)
            QVERIFY(box.makeFolder(QStringLiteral("folder%1").arg(i, 2, 10, QLatin1Char('0'))));
        const QString before = QDir::currentPath();
        QVERIFY(QDir::setCurrent(box.path()));
        FakeDrives drives;
        SelectLocation dialog(TwipsGeometry(15), drives, QSizeF(4515, 2790));
        QDir::setCurrent(before);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        DirList *list = dialog.folderList;
        QTRY_VERIFY(list->model().rowCount() >= 12);
        const QRect viewport = list->viewport()->rect();
        int whole = 0;
        for (int row = 0; row < list->model().rowCount(); ++row)
            whole += viewport.contains(list->visualRect(list->model().index(row, 0)));
        QVERIFY2(whole >= 8, qPrintable(QStringLiteral("%1 rows whole").arg(whole)));
        const QRect listArea = list->geometry();
        for (const QWidget *below : {static_cast<QWidget *>(dialog.transferLabel), static_cast<QWidget *>(dialog.doneButton),
                                     static_cast<QWidget *>(dialog.cancelButton)}) {
            QVERIFY(below->y() > listArea.bottom());
            QVERIFY(dialog.rect().contains(below->geometry()));
        }
        QCOMPARE(dialog.outerTwips(), QSizeF(15.0 * (dialog.width() + 6), 15.0 * (dialog.height() + 25)));
    }

    // A long copy's window shows how far it is; Cancel and the close box
    // both ask to cancel, and the window stays until the copy ends.
    void transferProgressWindow()
    {
        TransferProgress window;
        window.setText(QStringLiteral("Copying a.jpg into /media/usb"));
        window.setProgress(50, 200);
        QCOMPARE(window.bar->value(), 250);
        window.setProgress(0, 0);
        QCOMPARE(window.bar->value(), 0);
        window.show();
        QSignalSpy cancels(&window, &TransferProgress::cancelRequested);
        window.cancelButton->click();
        window.close();
        QCOMPARE(cancels.size(), 2);
        QVERIFY(window.isVisible());
        QCOMPARE(window.label->toolTip(), QStringLiteral("Copying a.jpg into /media/usb"));
    }

    // The tray icon's menu shrinks and restores the main window; a double
    // click on the icon does not show a shrunk window; "Close Tarnivox"
    // removes the icon. The About window keeps the tray working.
    void trayAndAboutWindows()
    {
        ProgramFixture f;
        f.program.start();
        QTRY_VERIFY(f.program.mainWindow() && f.program.mainWindow()->isVisible());
        QVERIFY(f.tray.added);
        QCOMPARE(f.tray.tip, QStringLiteral("Tarnivox Remote"));
        TrayIconWindow *trayWindow = f.program.trayWindow();
        QVERIFY(!trayWindow->isVisible());

        f.tray.notify(TrayEvent::RightUp, QPoint(10, 10));
        QVERIFY(trayWindow->trayMenu->isVisible());
        trayWindow->trayMenu->hide();
        trayWindow->shrinkAction->trigger();
        QVERIFY(!f.program.mainWindow()->isVisible());
        f.tray.notify(TrayEvent::DoubleClick, QPoint(10, 10));
        QVERIFY(!f.program.mainWindow()->isVisible());
        trayWindow->restoreAction->trigger();
        QVERIFY(f.program.mainWindow()->isVisible());
        // A window minimized by its own button comes back on the icon's
        // double click and on "Restore from Tray" alike.
        for (QAction *restore : {static_cast<QAction *>(nullptr), trayWindow->restoreAction}) {
            f.program.mainWindow()->showMinimized();
            QTRY_VERIFY(f.program.mainWindow()->isMinimized());
            if (restore)
                restore->trigger();
            else
                f.tray.notify(TrayEvent::DoubleClick, QPoint(10, 10));
            QTRY_VERIFY(!f.program.mainWindow()->isMinimized());
        }
        QVERIFY(f.program.mainWindow()->menus->shrinkToTray->isEnabled());

        for (int i = 0; i < 6; ++i)
            QTest::mouseDClick(f.program.mainWindow()->aboutTab->logo, Qt::LeftButton);
        QVERIFY(f.program.aboutWindow() && f.program.aboutWindow()->isVisible());
        QVERIFY(!f.program.mainWindow()->isVisible());
        trayWindow->restoreAction->trigger();  // the About window stays open
        QVERIFY(f.program.mainWindow()->isVisible());
        QVERIFY(f.program.aboutWindow()->isVisible());
        QTest::mouseDClick(f.program.aboutWindow(), Qt::LeftButton);
        QTRY_VERIFY(!f.program.aboutWindow());

        trayWindow->closeAction->trigger();
        QVERIFY(!f.tray.added);
        QTRY_VERIFY(!f.program.mainWindow());
    }

    // The notification area going away (its program ended) brings back a
    // window shrunk to it, which had no other way back; Shrink to Tray then
    // waits until the area is back.
    void aWindowInTheTrayComesBackWhenTheTrayGoes()
    {
        ProgramFixture f;
        f.program.start();
        QTRY_VERIFY(f.program.mainWindow() && f.program.mainWindow()->isVisible());
        QAction *shrink = f.program.mainWindow()->menus->shrinkToTray;
        f.program.trayWindow()->shrinkAction->trigger();
        QVERIFY(!f.program.mainWindow()->isVisible());
        f.tray.notify(TrayEvent::AreaGone, QPoint());
        QVERIFY(f.program.mainWindow()->isVisible());
        QVERIFY(!shrink->isEnabled());
        QTest::keyClick(f.program.mainWindow(), Qt::Key_F2);
        QVERIFY(f.program.mainWindow()->isVisible());
        f.tray.notify(TrayEvent::AreaBack, QPoint());
        QVERIFY(shrink->isEnabled());
        QTest::keyClick(f.program.mainWindow(), Qt::Key_F2);
        QVERIFY(!f.program.mainWindow()->isVisible());
    }

    // Without a notification area, nothing can hide the only window.
    void noTrayNoShrinking()
    {
        ProgramFixture f;
        f.tray.available = false;
        f.program.start();
        QTRY_VERIFY(f.program.mainWindow() && f.program.mainWindow()->isVisible());
        QAction *shrink = f.program.mainWindow()->menus->shrinkToTray;
        QVERIFY(!shrink->isEnabled());
        QTest::keyClick(f.program.mainWindow(), Qt::Key_F2);
        QVERIFY(f.program.mainWindow()->isVisible());
    }

    // Tab goes from the tab row down the page in reading order, then to the
    // side viewer, and stops only at what is in sight: on the page, not under
    // a panel, not on a hidden panel or tab.
    void tabStopsAreInSight_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<bool>("logoPanelOpen");
        QTest::addColumn<bool>("viewing");
        QTest::addColumn<QStringList>("stops");
        // A group of options is one stop, its chosen option.
        const QStringList lists{QStringLiteral("qt_tabwidget_tabbar"), QStringLiteral("DriveList"), QStringLiteral("DirList")};
        QTest::newRow("Image") << 0 << false << false << lists + QStringList{QStringLiteral("File1")};
        QTest::newRow("Image, logo panel open")
            << 0 << true << false
            << QStringList{QStringLiteral("qt_tabwidget_tabbar"), QStringLiteral("Option4"), QStringLiteral("SSCommand12"),
                           QStringLiteral("SSCommand10"), QStringLiteral("SSCommand5"), QStringLiteral("SSCommand11")};
        QTest::newRow("Image, a picture viewed beside the tabs")
            << 0 << false << true
            << lists + QStringList{QStringLiteral("File1"), QStringLiteral("QCheckBox")};
        QTest::newRow("Music") << 1 << false << false << lists + QStringList{QStringLiteral("File2")};
        QTest::newRow("Sound") << 2 << false << false << lists + QStringList{QStringLiteral("File3")};
        QTest::newRow("MCI") << 3 << false << false << lists + QStringList{QStringLiteral("File4")};
        QTest::newRow("MediaAgent") << 4 << false << false
                                    << lists + QStringList{QStringLiteral("lstFoundFiles"), QStringLiteral("Option6")};
        QTest::newRow("MediaAgent, Video chosen")
            << 4 << false << false << lists + QStringList{QStringLiteral("lstFoundFiles"), QStringLiteral("Option9")};
        QTest::newRow("About") << 5 << false << false << QStringList{QStringLiteral("qt_tabwidget_tabbar")};
    }
    void tabStopsAreInSight()
    {
        QFETCH(int, tab);
        QFETCH(bool, logoPanelOpen);
        QFETCH(bool, viewing);
        QFETCH(QStringList, stops);
        MainWindowFixture f;
        f.window.show();
        f.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f.window));
        if (viewing) {
            f.session.image().fileSelected(QDir::currentPath(), QStringLiteral("a.jpg"));
            f.session.image().openSelected();
            QVERIFY(f.window.sidePanel->isVisible());
        }
        f.session.setCurrentTab(tab);
        if (logoPanelOpen)
            f.session.logos().openPanel();
        if (QByteArray(QTest::currentDataTag()).contains("Video"))
            f.session.search().setKind(MediaKind::Video);
        QWidget *start = f.window.tabs->tabBar();
        start->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), start);
        QStringList seen;
        int lastTop = -1;
        for (int i = 0; i < 20; ++i) {
            QWidget *focused = QApplication::focusWidget();
            QVERIFY(focused);
            if (i > 0 && focused == start)
                break;
            const QString name = focused->objectName().isEmpty() ? QString::fromLatin1(focused->metaObject()->className())
                                                                  : focused->objectName();
            seen << name;
            QVERIFY2(focused->isVisible() && !focused->visibleRegion().isEmpty(), qPrintable(name));
            const QRect inWindow(focused->mapTo(&f.window, QPoint()), focused->size());
            QVERIFY2(f.window.rect().contains(inWindow), qPrintable(name));
            // Reading order: each stop's top no higher than the one before.
            QVERIFY2(inWindow.top() >= lastTop, qPrintable(seen.join(QLatin1String(", "))));
            lastTop = inWindow.top();
            const QWidget *page = f.window.tabs->currentWidget();
            if (page->isAncestorOf(focused))
                QVERIFY2(page->rect().contains(QRect(focused->mapTo(page, QPoint()), focused->size())), qPrintable(name));
            QTest::keyClick(focused, Qt::Key_Tab);
        }
        QCOMPARE(seen.join(QLatin1String(", ")), stops.join(QLatin1String(", ")));
        // Shift+Tab goes the same way back.
        QStringList back;
        for (int i = 0; i < stops.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
            QWidget *focused = QApplication::focusWidget();
            back.prepend(focused->objectName().isEmpty() ? QString::fromLatin1(focused->metaObject()->className())
                                                         : focused->objectName());
        }
        QCOMPARE(back.join(QLatin1String(", ")), stops.join(QLatin1String(", ")));
    }

    // The logo changer's panel comes up on the Image tab and follows its options.
    void logoPanel()
    {
        MainWindowFixture f;
        LogoPanel *panel = f.window.imageTab->logoPanel;
        QCOMPARE(panel->y(), 400);
        f.session.logos().openPanel();
        QCOMPARE(panel->y(), 7);
        QVERIFY(panel->shutdownOption->isChecked());
        panel->turnOffOption->click();
        QCOMPARE(f.session.logos().state().screen, LogoChanger::Screen::TurnOff);
        panel->closePanelButton->click();
        QCOMPARE(panel->y(), 400);
        QVERIFY(panel->turnOffOption->isChecked());  // the choice stays while the program runs
    }
};

QTEST_MAIN(TestWindows)
#include "tst_windows.moc"
