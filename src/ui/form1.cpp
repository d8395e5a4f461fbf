/*
 * Builds the main window and ties it to the session. What the user does travels from widget
 * signals into the session and its parts; the resulting state comes back through windowChanged and
 * positionsChanged, which copy it onto the widgets. While showState() writes to the widgets,
 * applying_ is set, so that tab changes and moves raised meanwhile are not taken for the user's.
 * The constructor's order matters: the tabs must exist before the connect functions reach into
 * them, and the position timers before the first showState().
 */
#include "ui/form1.h"

#include "core/imageviewer.h"
#include "core/logochanger.h"
#include "core/mediasearch.h"
#include "core/session.h"
#include "platform/drives.h"
#include "ui/abouttab.h"
#include "ui/browserpane.h"
#include "ui/controls/backdrop.h"
#include "ui/controls/dirlist.h"
#include "ui/controls/filelist.h"
#include "ui/controls/listbox.h"
#include "ui/controls/pictureview.h"
#include "ui/controls/progressbar.h"
#include "ui/controls/svgicon.h"
#include "ui/form6.h"
#include "ui/imagetab.h"
#include "ui/logopanel.h"
#include "ui/mainmenus.h"
#include "ui/maintoolbar.h"
#include "ui/playertab.h"
#include "ui/searchtab.h"
#include "ui/transferdialogs.h"
#include "ui/viewerpanel.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

Form1::Form1(Session &session, Drives &drives, const PictureLoader &pictures, const TwipsGeometry &geometry,
             QWidget *parent)
    : QMainWindow(parent), session_(session), pictures_(pictures), g_(geometry)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(Session::kMainCaption);
    setWindowIcon(svgIcon(QStringLiteral(":/icons/tarnivox.svg"), 64));
    // No maximise button is asked for, since showState() gives the window a fixed size.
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
    SSTab1 = new QTabWidget(central);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    SSTab1->setGeometry(g_.rect(480, 840, 5295, 5055));
    sidePanel = new ViewerPanel(ViewerPanel::sidePanel(), g_, pictures_, central);
    sidePanel->setObjectName(QStringLiteral("Picture1"));
    sidePanel->setGeometry(g_.rect(5880, 900, 4815, 4665));
    buildTabs(drives);
    connectCommands();
    connectImageViewing();
    connectSearch();
    connectLogoChanger();
    // Takes the menus and the file lists of four tabs, so both must be built by now.
    transfers = new TransferDialogs(session_, *menus,
                                    {imageTab->browser->file, musicTab->browser->file, soundTab->browser->file,
                                     mciTab->browser->file},
                                    drives, g_, this);
    connectPlayers();

    // The same sum of menu bar and designed height that showState() uses for the fixed size,
    // turned back into twips for the session. It is set before windowChanged is connected; the
    // first pass over the widgets is the explicit showState() below.
    session_.setWindowHeight(g_.twips(menuBar()->sizeHint().height() + g_.px(MainWindowState::kDesignedHeight)));
    connect(&session_, &Session::windowChanged, this, &Form1::showState);
    showState();
}

// A page's index in the list is the tab number exchanged with the session, both in setCurrentTab()
// and in the state's currentTab. Moving a page means changing that numbering and the captions with
// it.
void Form1::buildTabs(Drives &drives)
{
    imageTab = new ImageTab(g_, drives, pictures_);
    musicTab = new PlayerTab(MediaKind::Music, g_, drives);
    soundTab = new PlayerTab(MediaKind::Sound, g_, drives);
    mciTab = new PlayerTab(MediaKind::Video, g_, drives);
    searchTab = new SearchTab(g_, drives, session_.search().found());
    aboutTab = new AboutTab(g_);
    const QList<QWidget *> pages{imageTab, musicTab, soundTab, mciTab, searchTab, aboutTab};
    // The first page added becomes the current one and makes the tab widget emit currentChanged.
    // Nothing is connected to that signal yet, so the session's own choice of tab is left alone.
    for (int i = 0; i < pages.size(); ++i)
        SSTab1->addTab(pages[i], tabCaption(i));
    const QString cwd = QDir::toNativeSeparators(QDir::currentPath());
    const QList<Drive> volumes = drives.drives();
    const QString volume = drives.driveOf(cwd);
    // All five browsers start in the process's current folder and share one list of volumes, read
    // once above.
    for (BrowserPane *pane : {imageTab->browser, musicTab->browser, soundTab->browser, mciTab->browser,
                              searchTab->browser})
        pane->start(volumes, volume, cwd);
    // eventFilter() watches these two widgets for a focus change and a double click.
    SSTab1->tabBar()->installEventFilter(this);
    aboutTab->Image16->installEventFilter(this);
}

void Form1::connectCommands()
{
    // showState() also changes the current tab; without the check that change would go back to the
    // session as if the user had made it.
    connect(SSTab1, &QTabWidget::currentChanged, this, [this](int tab) {
        if (!applying_)
            session_.setCurrentTab(tab);
    });
    connect(toolbar, &MainToolbar::quitClicked, this, &Form1::exitRequested);
    // The found list's text is read at the moment of the click, not when the connection is made.
    connect(toolbar, &MainToolbar::openClicked, this,
            [this] { session_.openClicked(searchTab->lstFoundFiles->text()); });
    connect(toolbar, &MainToolbar::closeClicked, this, [this] { session_.closeClicked(); });
    connect(menus->quit, &QAction::triggered, this, &Form1::exitRequested);
    connect(menus->HRM, &QAction::triggered, this, [this] { session_.HRM_Click(); });
    connect(menus->LRM, &QAction::triggered, this, [this] { session_.LRM_Click(); });
    connect(menus->CenterWindow, &QAction::triggered, this, [this] { session_.centreWindow(); });
    connect(menus->AboutTarnivox, &QAction::triggered, this, [this] { session_.setCurrentTab(MainWindowState::kAboutTab); });
    connect(menus->Contents, &QAction::triggered, &session_, &Session::Contents_Click);
    connect(menus->shrinktotray, &QAction::triggered, &session_, &Session::shrinkToTray);
}

void Form1::connectImageViewing()
{
    // The lambdas below capture this reference by reference, which binds them to the session's
    // object and not to the local name. They stay valid after this function returns, but the
    // session must outlive the window.
    ImageViewer &image = session_.image();
    FileList *file1 = imageTab->browser->file;
    connect(file1, &FileList::click, this, [this, file1] { session_.image().File1_Click(file1->path(), file1->fileName()); });
    connect(file1, &FileList::dblClick, this, [&image] { image.openSelected(); });
    // Key code 13 does the same as a double click; other keys are ignored here.
    connect(file1, &FileList::keyPress, this, [&image](int code) {
        if (code == 13)
            image.openSelected();
    });
    connect(file1, &FileList::mouseDown, this, [this](Qt::MouseButton button, const QPoint &at) {
        if (button == Qt::RightButton)
            menus->imgpop->popup(at);
    });
    connect(menus->VI, &QAction::triggered, this, [&image] { image.VI(); });
    connect(menus->VIS, &QAction::triggered, this, [&image] { image.VIS(); });
    connect(menus->CF, &QAction::triggered, this, [&image] { image.CF(); });
    connect(menus->SI, &QAction::triggered, this, [&image] { image.SI(); });
    connect(menus->dSi, &QAction::triggered, this, [&image] { image.dSi(); });
    connect(toolbar, &MainToolbar::zoomInClicked, this, [&image] { image.zoomIn(); });
    connect(toolbar, &MainToolbar::zoomOutClicked, this, [&image] { image.zoomOut(); });
    // Both viewer panels get the same wiring. The flag side is captured by value, so each panel's
    // handlers keep telling the image viewer which of the two was scrolled or had its stretch box
    // clicked. Full screen and the context menu do not depend on the panel.
    for (ViewerPanel *panel : {sidePanel, imageTab->Frame17}) {
        const bool side = panel == sidePanel;
        connect(panel, &ViewerPanel::fullScreenRequested, this, [&image] { image.openFullScreen(); });
        connect(panel, &ViewerPanel::contextMenuRequested, this, [this](const QPoint &at) { menus->winpop->popup(at); });
        connect(panel, &ViewerPanel::scrolled, this,
                [&image, side](bool horizontal, int value) { image.scroll(side, horizontal, value); });
        connect(panel, &ViewerPanel::stretchClicked, this, [&image, side](bool checked) {
            if (side)
                image.Check1_Click(checked);
            else
                image.Check2_Click(checked);
        });
    }
}

void Form1::connectSearch()
{
    MediaSearch &search = session_.search();
    DirList *dirList = searchTab->browser->dir;
    connect(toolbar, &MainToolbar::findClicked, this,
            [&search, dirList] { search.findClicked(dirList->path(), dirList->model().highlightedPath()); });
    // The way back: when the search moves to another folder, the directory list follows.
    connect(&search, &MediaSearch::folderChanged, dirList, [dirList](const QString &folder) { dirList->setPath(folder); });
    // clicked is emitted for the user's clicks but not for setChecked(), so showState() can set
    // these buttons without calling setKind() again. Connecting toggled instead would lose that.
    for (MediaKind kind : kAllMediaKinds)
        connect(searchTab->option(kind), &QRadioButton::clicked, this, [&search, kind] { search.setKind(kind); });
    ListBox *found = searchTab->lstFoundFiles;
    connect(found, &ListBox::click, this, [&search, found] { search.foundClicked(found->text()); });
    connect(found, &ListBox::dblClick, this, [&search, found] { search.foundDblClicked(found->text()); });
    connect(found, &ListBox::keyPress, this, [&search, found](int code) { search.foundKeyPress(code, found->text()); });
}

void Form1::connectLogoChanger()
{
    LogoChanger &logos = session_.logos();
    LogoPanel *panel = imageTab->SSPanel10;
    connect(menus->LCM, &QAction::triggered, this, [&logos] { logos.LCM_Click(); });
    // As with the search kinds, clicked keeps showState()'s setChecked() from coming back as a
    // choice. The screen is captured by value, one for each button.
    for (LogoChanger::Screen screen : LogoChanger::kScreens)
        connect(panel->option(screen), &QRadioButton::clicked, this, [&logos, screen] { logos.optionClicked(screen); });
    connect(panel->SSCommand12, &QPushButton::clicked, this, [&logos] { logos.applyChange(); });
    connect(panel->SSCommand10, &QPushButton::clicked, this, [&logos] { logos.backup(); });
    connect(panel->SSCommand5, &QPushButton::clicked, this, [&logos] { logos.restore(); });
    connect(panel->SSCommand11, &QPushButton::clicked, this, [&logos] { logos.close(); });
}

// The position timers ask for 1 ms; nothing is gained below a screen's frame.
constexpr int kPositionTimerMs = 16;

// One index stands for a player throughout: its tab, its popup menu, its timer, its entry in the
// state's players and its Playback::Player value. The lists here must therefore keep the same
// order as that enumeration.
void Form1::connectPlayers()
{
    Playback &playback = session_.playback();
    playerTabs_ = {musicTab, soundTab, mciTab};
    const QList<QMenu *> popups{menus->muspop, menus->sndpop, menus->anipop};
    for (int i = 0; i < 3; ++i) {
        const auto player = static_cast<Playback::Player>(i);
        FileList *list = playerTabs_[i]->browser->file;
        connect(list, &FileList::click, this,
                [&playback, player, list] { playback.fileClick(player, list->path(), list->fileName()); });
        connect(list, &FileList::dblClick, this, [&playback, player] { playback.play(player); });
        connect(list, &FileList::keyPress, this, [&playback, player](int code) {
            if (code == 13)
                playback.play(player);
        });
        QMenu *popup = popups[i];
        connect(list, &FileList::mouseDown, this, [popup](Qt::MouseButton button, const QPoint &at) {
            if (button == Qt::RightButton)
                popup->popup(at);
        });
        // The timer is only created here; showState() starts and stops it. Timers are appended in
        // player order because showState() finds them by index.
        auto *timer = new QTimer(this);
        timer->setInterval(kPositionTimerMs);
        connect(timer, &QTimer::timeout, this, [&playback, player] { playback.tick(player); });
        positionTimers_.append(timer);
    }
    connect(menus->PM, &QAction::triggered, this, [&playback] { playback.PM(); });
    connect(menus->PS, &QAction::triggered, this, [&playback] { playback.PS(); });
    connect(menus->PA, &QAction::triggered, this, [&playback] { playback.PA(); });
    connect(&session_, &Session::positionsChanged, this, &Form1::showPositions);
}

// positionsChanged leads here alone, so a moving position does not cost a full showState(). That
// function ends by calling this one, so the bars are drawn the same way on both paths.
void Form1::showPositions()
{
    const MainWindowState &w = session_.window();
    for (int i = 0; i < 3; ++i)
        playerTabs_[i]->positionBar->show(w.players[i].bar);
}

// Brings the window in line with the state: made when the state turns open, closed when it turns
// shut, raised when it is already there. With the state shut and no window, nothing happens.
void Form1::showFullScreenWindow(const FullScreenState &state)
{
    if (state.open && !form6) {
        form6 = new Form6(pictures_, g_.twipsPerPixel());
        // The request only changes the session's state; the window itself goes when that state
        // comes back here with open false.
        connect(form6, &Form6::closeRequested, this, [this] { session_.image().closeFullScreen(); });
        form6->show(state, {sidePanel->image, imageTab->Frame17->image});
    } else if (!state.open && form6) {
        form6->close();
        // The request to close can start in one of the window's own event handlers, which must
        // return before the object is destroyed, so the deletion waits for the event loop.
        // Clearing the pointer lets the next opening make a new window.
        form6->deleteLater();
        form6 = nullptr;
    } else if (form6) {
        form6->raise();  // opened again while open: it comes forward as it was
    }
}

// The full-screen window is made without a parent, so Qt does not delete it along with this one.
// After a normal close the pointer is null and the delete does nothing.
Form1::~Form1() { delete form6; }

// Copies the whole state onto the widgets each time, whatever has changed. It may run often, so
// steps that cost something or would disturb a running timer first check whether they are needed.
void Form1::showState()
{
    const MainWindowState &w = session_.window();
    applying_ = true;
    // Width and place are the whole window's, frame included.
    const int frameWidth = frameGeometry().width() - width();
    // setFixedSize() takes the size without the frame: if the state's width comes to 720 pixels
    // and the frame adds 16, the inner width is 704. The height is already an inner one, so no
    // frame is taken off it.
    setFixedSize(g_.px(w.width) - frameWidth, menuBar()->sizeHint().height() + g_.px(MainWindowState::kDesignedHeight));
    move(g_.px(w.left), g_.px(w.top));
    menus->HRM->setChecked(w.hrmChecked);
    menus->LRM->setChecked(w.lrmChecked);
    menus->LCM->setEnabled(w.lcmEnabled);
    toolbar->setState(w.toolbar);
    SSTab1->setCurrentIndex(w.currentTab);
    imageTab->browser->file->setToolTip(w.lists[0].tip);
    for (MediaKind kind : kAllMediaKinds)
        searchTab->option(kind)->setChecked(kind == w.searchKind);
    searchTab->lstFoundFiles->setToolTip(w.foundTip);
    // With no path the preview keeps the picture it has.
    if (!w.previewPath.isEmpty())
        imageTab->Image2->showPicture(w.previewPath, imageTab->Image2->size());
    imageTab->setFrame17Top(w.frame17Top);
    imageTab->Frame17->setVisible(w.frame17Visible);
    imageTab->setLogoPanelTop(w.logoPanelTop);
    LogoPanel *logo = imageTab->SSPanel10;
    for (LogoChanger::Screen screen : LogoChanger::kScreens)
        logo->option(screen)->setChecked(static_cast<int>(screen) == w.logoScreen);
    // The count of loads decides, not the path: the file may have new contents under the same
    // name. If the state says 4 and 3 was the last seen, the picture is read again; if both say 4,
    // nothing is read.
    if (w.logoPreviewLoads != logoPreviewLoads_) {
        logoPreviewLoads_ = w.logoPreviewLoads;
        logo->Image4->showPicture(w.logoPreviewPath, logo->Image4->size(), PictureView::Read::Again);
    }
    // The panel's place is fixed, so the window's width settles whether it is seen. At 15 twips to
    // the pixel it starts at 392 and is 321 wide, so right() is 712 and the window must be at
    // least 713 pixels wide.
    sidePanel->show(w.side, w.check1);
    // The narrow window ends a few pixels into the side panel: show none of it then.
    sidePanel->setVisible(width() > sidePanel->geometry().right());
    imageTab->Frame17->show(w.inTab, w.check2);
    showFullScreenWindow(w.fullScreen);
    for (int i = 0; i < 3; ++i) {
        // Entry 0 of the lists belongs to the image tab, so player i has entry i + 1.
        playerTabs_[i]->browser->file->setToolTip(w.lists[i + 1].tip.isEmpty() ? QStringLiteral("Double-Click to Play")
                                                                                : w.lists[i + 1].tip);
        // An enabled timer's ticks change nothing while no file is open: it
        // runs only while one is, and the processor sleeps otherwise.
        const bool run = w.players[i].timerEnabled && w.players[i].fileOpen;
        // Calling start() on a running timer would begin its interval afresh, and frequent state
        // changes could then hold off its ticks. So it is touched only when it has to change.
        if (run != positionTimers_[i]->isActive())
            run ? positionTimers_[i]->start() : positionTimers_[i]->stop();
    }
    showPositions();
    applying_ = false;
}

// Closing from the title bar emits the same signal as the Quit commands, before the event is
// accepted.
void Form1::closeEvent(QCloseEvent *event)
{
    emit exitRequested();
    event->accept();
}

void Form1::moveEvent(QMoveEvent *event)
{
    QMainWindow::moveEvent(event);
    // x() and y() include the frame, as move() in showState() does, so a position reported here
    // can be applied again without drifting.
    if (!applying_)
        session_.windowMoved(g_.twips(x()), g_.twips(y()));
}

bool Form1::event(QEvent *event)
{
    // The first showing counts as the first activation: without a window
    // manager the window may never be given the focus.
    if (event->type() == QEvent::Show || event->type() == QEvent::WindowActivate)
        QMetaObject::invokeMethod(&session_, &Session::activateMainWindow, Qt::QueuedConnection);
    return QMainWindow::event(event);
}

// The two events are only watched: every event goes on to the base class, so the tab bar and the
// picture still handle their own.
bool Form1::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == SSTab1->tabBar() && event->type() == QEvent::FocusIn)
        session_.tabFocused();
    if (watched == aboutTab->Image16 && event->type() == QEvent::MouseButtonDblClick)
        session_.Image16_DblClick();
    return QMainWindow::eventFilter(watched, event);
}
