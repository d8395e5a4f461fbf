#include "ui/mainwindow.h"

#include "core/imageviewer.h"
#include "core/logochanger.h"
#include "core/mediasearch.h"
#include "core/playback.h"
#include "core/session.h"
#include "ui/ports/drives.h"
#include "ui/abouttab.h"
#include "ui/browserpane.h"
#include "ui/controls/backdrop.h"
#include "ui/controls/dirlist.h"
#include "ui/controls/filelist.h"
#include "ui/controls/listbox.h"
#include "ui/controls/pictureview.h"
#include "ui/controls/progressbar.h"
#include "ui/controls/svgicon.h"
#include "ui/fullscreenwindow.h"
#include "ui/imagetab.h"
#include "ui/logopanel.h"
#include "ui/mainmenus.h"
#include "ui/maintoolbar.h"
#include "ui/playertab.h"
#include "ui/searchtab.h"
#include "ui/transferdialogs.h"
#include "ui/viewerpanel.h"
#include "ui/controls/flatbutton.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QTabWidget>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <iterator>

MainWindow::MainWindow(Session &session, Drives &drives, const PictureQueues &pictures, const TwipsGeometry &geometry,
             QWidget *parent)
    : QMainWindow(parent), session_(session), pictures_(pictures), g_(geometry)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(Session::kMainCaption);
    setWindowIcon(svgIcon(QStringLiteral(":/icons/tarnivox.svg"), 64));
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    QFont arial(QStringLiteral("Arial"));
    arial.setPointSizeF(8.25);
    setFont(arial);

    menus = new MainMenus(menuBar(), this);
    auto *central = new QWidget(this);
    setCentralWidget(central);
    (new Backdrop(Backdrop::Style::Panel, central))->setGeometry(g_.rect(3360, 720, 7815, 5175));
    (new Backdrop(Backdrop::Style::Strip, central))->setGeometry(g_.rect(0, 840, 450, 6000));
    toolbar = new MainToolbar(g_, central);
    toolbar->setGeometry(0, 0, g_.px(MainWindowState::kDesignedWidth), g_.px(735));
    tabs = new QTabWidget(central);
    tabs->setObjectName(QStringLiteral("SSTab1"));
    tabs->setGeometry(g_.rect(480, 840, 5295, 5055));
    buildTabs(drives);
    // Made after the tabs' pages, the side viewer follows them in the Tab
    // order, as it follows them in reading order.
    sidePanel = new ViewerPanel(ViewerPanel::sidePanel(), g_, pictures_, central);
    sidePanel->setObjectName(QStringLiteral("Picture1"));
    sidePanel->setAccessibleName(QStringLiteral("Viewer"));
    sidePanel->setGeometry(g_.rect(5880, 900, 4815, 4665));
    connectCommands();
    connectImageViewing();
    connectSearch();
    connectLogoChanger();
    transfers = new TransferDialogs(session_, *menus,
                                    {imageTab->browser->file, musicTab->browser->file, soundTab->browser->file,
                                     videoTab->browser->file},
                                    drives, g_, this);
    connectPlayers();

    session_.setWindowHeight(g_.twips(menuBar()->sizeHint().height() + g_.px(MainWindowState::kDesignedHeight)));
    connect(&session_, &Session::geometryChanged, this, &MainWindow::showGeometry);
    connect(&session_, &Session::layoutMarksChanged, this, &MainWindow::showLayoutMarks);
    connect(&session_, &Session::currentTabChanged, this, &MainWindow::showTab);
    connect(&session_, &Session::toolbarChanged, this, &MainWindow::showToolbar);
    connect(&session_.image(), &ImageViewer::changed, this, &MainWindow::showViewer);
    connect(&session_.playback(), &Playback::changed, this, &MainWindow::showPlayers);
    connect(&session_.search(), &MediaSearch::changed, this, &MainWindow::showSearch);
    connect(&session_.logos(), &LogoChanger::changed, this, &MainWindow::showLogoPanel);
    showGeometry();
    showLayoutMarks();
    showTab();
    showToolbar();
    showViewer();
    showPlayers();
    showSearch();
    showLogoPanel();
}

void MainWindow::buildTabs(Drives &drives)
{
    // Made inside the tab widget, the pages have the window's font while
    // they are built, and the controls that grow to fit their captions are
    // measured in the font they show in. Made apart, they were measured in
    // the default font, and every control took the window's font anew as its
    // page was added.
    imageTab = new ImageTab(g_, drives, pictures_, tabs);
    musicTab = new PlayerTab(MediaKind::Music, g_, drives, tabs);
    soundTab = new PlayerTab(MediaKind::Sound, g_, drives, tabs);
    videoTab = new PlayerTab(MediaKind::Video, g_, drives, tabs);
    searchTab = new SearchTab(g_, drives, session_.search().found(), tabs);
    aboutTab = new AboutTab(g_, tabs);
    const QList<QWidget *> pages{imageTab, musicTab, soundTab, videoTab, searchTab, aboutTab};
    for (int i = 0; i < pages.size(); ++i)
        tabs->addTab(pages[i], tabCaption(i));
    const QString cwd = QDir::toNativeSeparators(QDir::currentPath());
    const QList<Drive> volumes = drives.drives();
    const QString volume = drives.driveOf(cwd);
    for (BrowserPane *pane : {imageTab->browser, musicTab->browser, soundTab->browser, videoTab->browser,
                              searchTab->browser})
        pane->start(volumes, volume, cwd);
    tabs->tabBar()->installEventFilter(this);
    aboutTab->logo->installEventFilter(this);
}

// Only the shown tab's lists read the start folder; each other tab's lists
// read it when the tab first shows. In a folder of a hundred thousand files
// the hidden tabs' listings (the video tab's holds every name) took the
// cores while the shown lists were being filled.
void MainWindow::openStartFolders()
{
    startFoldersOpened_ = true;
    openStartFolderOn(tabs->currentIndex());
}

void MainWindow::openStartFolderOn(int tab)
{
    if (BrowserPane *pane = paneOn(tab); pane && startFoldersOpened_)
        pane->openStartFolder();
}

BrowserPane *MainWindow::paneOn(int tab) const
{
    BrowserPane *const panes[] = {imageTab->browser, musicTab->browser, soundTab->browser, videoTab->browser,
                                  searchTab->browser};
    return tab >= 0 && tab < static_cast<int>(std::size(panes)) ? panes[tab] : nullptr;
}

void MainWindow::connectCommands()
{
    connect(tabs, &QTabWidget::currentChanged, this, [this](int tab) {
        openStartFolderOn(tab);
        if (!applying_)
            session_.setCurrentTab(tab);
    });
    connect(toolbar, &MainToolbar::quitClicked, this, &MainWindow::exitRequested);
    connect(toolbar, &MainToolbar::openClicked, this,
            [this] {
                showListsToPlayers();
                session_.openClicked(searchTab->foundList->text());
            });
    connect(toolbar, &MainToolbar::closeClicked, this, [this] { session_.closeClicked(); });
    connect(menus->quit, &QAction::triggered, this, &MainWindow::exitRequested);
    connect(menus->wideLayout, &QAction::triggered, this, [this] { session_.useWideLayout(); });
    connect(menus->narrowLayout, &QAction::triggered, this, [this] { session_.useNarrowLayout(); });
    connect(menus->centreWindowItem, &QAction::triggered, this, [this] { session_.centreWindow(); });
    connect(menus->aboutTarnivox, &QAction::triggered, this, [this] { session_.setCurrentTab(MainWindowState::kAboutTab); });
    connect(menus->generalInformation, &QAction::triggered, &session_, &Session::openGeneralInformation);
    connect(menus->shrinkToTray, &QAction::triggered, &session_, &Session::shrinkToTray);
}

void MainWindow::connectImageViewing()
{
    ImageViewer &image = session_.image();
    FileList *file1 = imageTab->browser->file;
    connect(file1, &FileList::entrySelected, this, [this, file1] { session_.image().fileSelected(file1->path(), file1->fileName()); });
    connect(file1, &FileList::entryDoubleClicked, this, [&image] { image.openSelected(); });
    connect(file1, &FileList::enterPressed, this, [&image] { image.openSelected(); });
    connect(file1, &FileList::mousePressed, this, [this](Qt::MouseButton button, const QPoint &at) {
        if (button == Qt::RightButton)
            menus->imagePopup->popup(at);
    });
    connect(file1, &FileList::menuRequested, this, [this](const QPoint &at) { menus->imagePopup->popup(at); });
    connect(menus->viewImage, &QAction::triggered, this, [&image] { image.viewImage(); });
    connect(menus->viewImageStretched, &QAction::triggered, this, [&image] { image.viewImageStretched(); });
    connect(menus->closeFile, &QAction::triggered, this, [&image] { image.closeFile(); });
    connect(menus->stretchImage, &QAction::triggered, this, [&image] { image.stretchImage(); });
    connect(menus->unstretchImage, &QAction::triggered, this, [&image] { image.unstretchImage(); });
    connect(toolbar, &MainToolbar::zoomInClicked, this, [&image] { image.zoomIn(); });
    connect(toolbar, &MainToolbar::zoomOutClicked, this, [&image] { image.zoomOut(); });
    // The viewer panels' "Full Screen" buttons by key, while one of them is in sight.
    auto *fullScreen = new QAction(QStringLiteral("Full Screen"), this);
    fullScreen->setShortcut(Qt::Key_F11);
    addAction(fullScreen);
    connect(fullScreen, &QAction::triggered, this, [this, &image] {
        if (sidePanel->fullScreenButton->isVisible() || imageTab->inTabPanel->fullScreenButton->isVisible())
            image.openFullScreen();
    });
    // F5 reads the shown tab's folder and file lists again: what other
    // programs added, removed or renamed there meanwhile shows.
    auto *refresh = new QAction(QStringLiteral("Refresh"), this);
    refresh->setObjectName(QStringLiteral("refreshLists"));
    refresh->setShortcut(Qt::Key_F5);
    addAction(refresh);
    connect(refresh, &QAction::triggered, this, [this] {
        if (const BrowserPane *pane = paneOn(tabs->currentIndex()); pane && !pane->dir->path().isEmpty())
            pane->dir->setPath(pane->dir->path());
    });
    for (ViewerPanel *panel : {sidePanel, imageTab->inTabPanel}) {
        const bool side = panel == sidePanel;
        connect(panel, &ViewerPanel::fullScreenRequested, this, [&image] { image.openFullScreen(); });
        connect(panel, &ViewerPanel::contextMenuRequested, this, [this](const QPoint &at) { menus->viewerPopup->popup(at); });
        connect(panel, &ViewerPanel::scrolled, this,
                [&image, side](bool horizontal, int value) { image.scroll(side, horizontal, value); });
        connect(panel, &ViewerPanel::stretchClicked, this, [&image, side](bool checked) {
            if (side)
                image.sideStretchClicked(checked);
            else
                image.inTabStretchClicked(checked);
        });
    }
}

void MainWindow::connectSearch()
{
    MediaSearch &search = session_.search();
    DirList *dirList = searchTab->browser->dir;
    connect(toolbar, &MainToolbar::findClicked, this,
            [&search, dirList] { search.findClicked(dirList->path(), dirList->model().highlightedPath()); });
    connect(&search, &MediaSearch::folderChanged, dirList, [dirList](const QString &folder) { dirList->setPath(folder); });
    for (MediaKind kind : kAllMediaKinds)
        connect(searchTab->option(kind), &QRadioButton::clicked, this, [&search, kind] { search.setKind(kind); });
    ListBox *found = searchTab->foundList;
    connect(found, &ListBox::entrySelected, this, [&search, found] { search.foundClicked(found->text()); });
    connect(found, &ListBox::entryDoubleClicked, this, [&search, found] { search.foundDoubleClicked(found->text()); });
    connect(found, &ListBox::enterPressed, this, [&search, found] { search.foundEnterPressed(found->text()); });
}

void MainWindow::connectLogoChanger()
{
    LogoChanger &logos = session_.logos();
    LogoPanel *panel = imageTab->logoPanel;
    connect(menus->logoChangeMenu, &QAction::triggered, this, [&logos] { logos.openPanel(); });
    for (LogoChanger::Screen screen : LogoChanger::kScreens)
        connect(panel->option(screen), &QRadioButton::clicked, this, [&logos, screen] { logos.optionClicked(screen); });
    connect(panel->applyButton, &QPushButton::clicked, this, [&logos] { logos.applyChange(); });
    connect(panel->backupButton, &QPushButton::clicked, this, [&logos] { logos.backup(); });
    connect(panel->restoreButton, &QPushButton::clicked, this, [&logos] { logos.restore(); });
    connect(panel->closePanelButton, &QPushButton::clicked, this, [&logos] { logos.close(); });
}

// The position timers ask for 1 ms. Nothing is gained below a screen's
// frame, nor between two pixels of a bar: a playing bar's timer waits for the
// moment its next pixel fills (the devices count in milliseconds), and half a
// second at most, in case the device jumps.
constexpr int kPositionTimerMs = 16;
constexpr int kLongestPositionWaitMs = 500;

void MainWindow::connectPlayers()
{
    Playback &playback = session_.playback();
    playerTabs_ = {musicTab, soundTab, videoTab};
    const QList<QMenu *> popups{menus->musicPopup, menus->soundPopup, menus->videoPopup};
    for (int i = 0; i < 3; ++i) {
        const auto player = static_cast<Playback::Player>(i);
        FileList *list = playerTabs_[i]->browser->file;
        connect(list, &FileList::entrySelected, this,
                [&playback, player, list] { playback.fileClick(player, list->path(), list->fileName()); });
        // The list says where it stands before it plays: with nothing chosen
        // yet, what plays is its folder, not a folder it was never in.
        const auto playFromList = [this, &playback, player] {
            showListsToPlayers();
            playback.play(player);
        };
        connect(list, &FileList::entryDoubleClicked, this, playFromList);
        connect(list, &FileList::enterPressed, this, playFromList);
        QMenu *popup = popups[i];
        connect(list, &FileList::mousePressed, this, [popup](Qt::MouseButton button, const QPoint &at) {
            if (button == Qt::RightButton)
                popup->popup(at);
        });
        connect(list, &FileList::menuRequested, this, [popup](const QPoint &at) { popup->popup(at); });
        auto *timer = new QTimer(this);
        timer->setTimerType(Qt::PreciseTimer);
        timer->setInterval(kPositionTimerMs);
        connect(timer, &QTimer::timeout, this, [&playback, player] { playback.tick(player); });
        positionTimers_.append(timer);
    }
    const QList<QAction *> playItems{menus->playMusic, menus->playSound, menus->playVideo};
    for (int i = 0; i < 3; ++i) {
        const auto player = static_cast<Playback::Player>(i);
        connect(playItems[i], &QAction::triggered, this, [this, &playback, player] {
            showListsToPlayers();
            playback.playSelected(player);
        });
    }
    connect(&playback, &Playback::positionsChanged, this, &MainWindow::showPositions);
}

void MainWindow::showListsToPlayers()
{
    for (int i = 0; i < 3; ++i) {
        const FileList *list = playerTabs_[i]->browser->file;
        session_.playback().listShown(static_cast<Playback::Player>(i), list->path(), list->fileName());
    }
}

void MainWindow::showPositions()
{
    const PlayersState &players = session_.playback().state();
    for (int i = 0; i < 3; ++i) {
        ProgressBar *bar = playerTabs_[i]->positionBar;
        const ProgressModel &position = players.players[i].bar;
        bar->show(position);
        // The wait is rounded up so that the tick is not asked for before the pixel is due. From
        // 1000 with the next change at 1130.4 the wait is 131 ms; a change due in 4 ms waits 16,
        // and one 2000 ms away is checked after 500.
        const double wait = std::ceil(bar->nextChange(position) - position.value());
        const int interval = int(std::clamp<double>(wait, kPositionTimerMs, kLongestPositionWaitMs));
        // Setting the interval of a running timer starts its wait afresh; doing so with an
        // unchanged value on each call could put the tick off again and again.
        if (positionTimers_[i]->interval() != interval)
            positionTimers_[i]->setInterval(interval);
    }
}

// Brings the window in line with state.open. Open with no window makes one, closed with a window
// removes it, open with a window raises it, and closed without one does nothing. showViewer()
// calls this whenever the viewer changes, so `open` is often the same as last time.
void MainWindow::showFullScreenWindow(const FullScreenState &state)
{
    if (state.open && !fullScreenWindow) {
        // Made without a parent, so that it is a window of its own; the destructor deletes it if
        // it is still there.
        fullScreenWindow = new FullScreenWindow(pictures_, g_.twipsPerPixel());
        connect(fullScreenWindow, &FullScreenWindow::closeRequested, this, [this] { session_.image().closeFullScreen(); });
        fullScreenWindow->show(state, {sidePanel->image, imageTab->inTabPanel->image});
    } else if (!state.open && fullScreenWindow) {
        fullScreenWindow->close();
        // The request to close may come from one of this window's own signals, still running on
        // the stack, so deletion waits for the event loop. The pointer is cleared at once, so a
        // later opening makes a new window.
        fullScreenWindow->deleteLater();
        fullScreenWindow = nullptr;
    } else if (fullScreenWindow) {
        fullScreenWindow->raise();  // opened again while open: it comes forward as it was
    }
}

MainWindow::~MainWindow() { delete fullScreenWindow; }

void MainWindow::showGeometry()
{
    const MainWindowState &w = session_.window();
    applying_ = true;
    // Width and place are the whole window's, frame included.
    const int frameWidth = frameGeometry().width() - width();
    setFixedSize(g_.px(w.width) - frameWidth, menuBar()->sizeHint().height() + g_.px(MainWindowState::kDesignedHeight));
    move(g_.px(w.left), g_.px(w.top));
    applying_ = false;
    showSidePanelInSight();
}

void MainWindow::showLayoutMarks()
{
    const MainWindowState &w = session_.window();
    menus->wideLayout->setChecked(w.wideLayoutChecked);
    menus->narrowLayout->setChecked(w.narrowLayoutChecked);
}

void MainWindow::showTab()
{
    applying_ = true;
    tabs->setCurrentIndex(session_.window().currentTab);
    applying_ = false;
}

void MainWindow::showToolbar() { toolbar->setState(session_.window().toolbar); }

void MainWindow::showSidePanel()
{
    const ViewerState &v = session_.image().state();
    sidePanel->show(v.side, v.sideStretch);
    showSidePanelInSight();
}

void MainWindow::showSidePanelInSight() { sidePanel->setVisible(width() > sidePanel->geometry().right()); }

void MainWindow::showViewer()
{
    const ViewerState &v = session_.image().state();
    imageTab->browser->file->setToolTip(v.list.tip);
    // With an empty path the last preview stays as it is.
    if (!v.previewPath.isEmpty())
        imageTab->preview->showPicture(v.previewPath, imageTab->preview->size());
    imageTab->setInTabPanel(v.inTabPanelTop, v.inTabPanelVisible);
    imageTab->inTabPanel->show(v.inTab, v.inTabStretch);
    menus->logoChangeMenu->setEnabled(v.logoMenuEnabled);
    showSidePanel();
    showFullScreenWindow(v.fullScreen);
}

void MainWindow::showPlayers()
{
    const PlayersState &players = session_.playback().state();
    for (int i = 0; i < 3; ++i) {
        const QString &tip = players.lists[i].tip;
        playerTabs_[i]->browser->file->setToolTip(tip.isEmpty() ? QStringLiteral("Double-Click to Play") : tip);
        // An enabled timer's ticks change nothing while no file is open: it
        // runs only while one is, and the processor sleeps otherwise.
        const PlayerState &player = players.players[i];
        const bool run = player.timerEnabled && player.fileOpen;
        // start() on a running timer would begin its wait again, so the timer is touched only when
        // it has to change.
        if (run != positionTimers_[i]->isActive())
            run ? positionTimers_[i]->start() : positionTimers_[i]->stop();
    }
    showPositions();
}

void MainWindow::showSearch()
{
    const MediaSearch::State &search = session_.search().state();
    for (MediaKind kind : kAllMediaKinds)
        searchTab->option(kind)->setChecked(kind == search.kind);
    searchTab->foundList->setToolTip(search.foundTip);
}

void MainWindow::showLogoPanel()
{
    const LogoChanger::State &logo = session_.logos().state();
    imageTab->setLogoPanelTop(logo.top);
    LogoPanel *panel = imageTab->logoPanel;
    for (LogoChanger::Screen screen : LogoChanger::kScreens)
        panel->option(screen)->setChecked(screen == logo.screen);
    // The preview is loaded by count, not by path, since the same path can hold a new picture. If
    // previewLoads goes from 3 to 4 the picture is asked for again even under the old name, and
    // further changes that leave it at 4 do not load it.
    if (logo.previewLoads != logoPreviewLoads_) {
        logoPreviewLoads_ = logo.previewLoads;
        panel->logoPreview->showPicture(logo.previewPath, panel->logoPreview->size(), PictureView::Read::Again);
    }
}

// Closing by the title bar gives the same signal as the Close menu item and the toolbar's quit
// button, so one handler can serve all three. The event is accepted whatever a listener does.
void MainWindow::closeEvent(QCloseEvent *event)
{
    emit exitRequested();
    event->accept();
}

void MainWindow::moveEvent(QMoveEvent *event)
{
    QMainWindow::moveEvent(event);
    // Moves made by showWindow() are left out, as the place could come back rounded: at 15 twips
    // to the pixel, a stored left of 100 falls on no whole pixel.
    if (!applying_)
        session_.windowMoved(g_.twips(x()), g_.twips(y()));
}

// The calls made here are queued, so they run after the present event is handled. A first showing
// followed by an activation queues activateMainWindow() twice.
bool MainWindow::event(QEvent *event)
{
    // The first showing counts as the first activation: without a window
    // manager the window may never be given the focus.
    if (event->type() == QEvent::Show || event->type() == QEvent::WindowActivate)
        QMetaObject::invokeMethod(&session_, &Session::activateMainWindow, Qt::QueuedConnection);
    // The lists are filled after the first frame is on the screen: a folder of
    // a hundred thousand files must not keep the window blank. The frame is
    // flushed to the display once the paint events return, before a queued call runs.
    if (event->type() == QEvent::Paint && startFoldersPending_) {
        // Cleared before the call is queued, since more paint events will follow and the start
        // folders are to be opened once.
        startFoldersPending_ = false;
        QMetaObject::invokeMethod(this, &MainWindow::openStartFolders, Qt::QueuedConnection);
    }
    return QMainWindow::event(event);
}

void MainWindow::keyPressEvent(QKeyEvent *event)
{
    // Ctrl+Tab and Ctrl+Shift+Tab change the tab from any control. The tab
    // widget takes them from the controls on its pages; those of the side
    // viewer, beside it, passed them on to no tab widget, and the keys did nothing.
    const int key = event->key();
    if (event->modifiers().testFlag(Qt::ControlModifier) && !passingToTabs_
        && (key == Qt::Key_Tab || key == Qt::Key_Backtab)) {
        // One that the tab widget leaves comes back up here: passed once.
        passingToTabs_ = true;
        QCoreApplication::sendEvent(tabs, event);
        passingToTabs_ = false;
        return;
    }
    QMainWindow::keyPressEvent(event);
}

// Watches the two widgets that buildTabs() installs it on, which it does last, when `tabs` and
// `aboutTab` are set. It only listens: the event goes on to the base class, and the tab bar and
// logo still act on it.
bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == tabs->tabBar() && event->type() == QEvent::FocusIn)
        session_.tabFocused();
    if (watched == aboutTab->logo && event->type() == QEvent::MouseButtonDblClick)
        session_.logoDoubleClicked();
    return QMainWindow::eventFilter(watched, event);
}
