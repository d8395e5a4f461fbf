/*
 * Builds the program's top-level windows, shows or hides them as the session says, and takes them
 * down again. start() puts up the splash, whose loadMainWindow signal builds the main window and,
 * in the same call, the tray window. The session's windowsShownChanged runs showWindows(), which
 * compares the session's state with the windows that exist. The windows are held in QPointers, so
 * a null one means not made yet or already destroyed. Closing commands from the main and tray
 * windows meet in exit(), which runs one shared sequence.
 */
#include "ui/program.h"

#include "core/session.h"
#include "ui/controls/accessibility.h"
#include "core/ports/screen.h"
#include "ui/mainwindow.h"
#include "ui/aboutwindow.h"
#include "ui/keyboardhome.h"
#include "ui/trayiconwindow.h"
#include "ui/splashwindow.h"
#include "ui/mainmenus.h"

#include "core/ports/messages.h"

#include <QAction>
#include <QCoreApplication>
#include <QMessageBox>

namespace {

// To the front, out of the task bar's minimized state if need be.
void bringForward(QWidget *window)
{
    // Only the minimized bit is cleared, so a window that was also maximized comes back maximized:
    // state 3 (minimized 1 plus maximized 2) becomes 2.
    if (window->isMinimized())
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->raise();
    window->activateWindow();
}

// deleteLater() keeps the object alive until control is back in the event loop, so a window whose
// own signal led here is not destroyed while its handler still runs. Null is skipped.
void unload(QWidget *window)
{
    if (window) {
        window->close();
        window->deleteLater();
    }
}

}  // namespace

// The exit steps read the window pointers when they run, not here, where all four are still null.
Program::Program(Session &session, Screen &screen, Drives &drives, const PictureQueues &pictures, Tray &tray,
                 QObject *parent)
    : QObject(parent),
      session_(session),
      drives_(drives),
      pictures_(pictures),
      tray_(tray),
      geometry_(screen.twipsPerPixelX()),
      exitSequence_([&session] { session.stopSearching(); },
                    {[this] { unload(mainWindow_); }, [this] { unload(trayWindow_); }, [this] { unload(splash_); },
                     [this] { unload(aboutWindow_); }},
                    [] { QCoreApplication::exit(0); })
{
    installAccessibleControls();
    connect(&session_, &Session::windowsShownChanged, this, &Program::showWindows);
}

// The main window is made without a parent, so it has to be deleted here. Deleting a null pointer
// does nothing, which covers windows never made or already unloaded.
Program::~Program()
{
    delete mainWindow_;
    delete trayWindow_;
    delete splash_;
    delete aboutWindow_;
}

void Program::start()
{
    session_.preload();
    splash_ = new SplashWindow(geometry_);
    session_.loadSplash();
    // centredPlace() is given twips and its answer is turned back into pixels: at 15 twips to a
    // pixel, a splash 300 pixels wide goes in as 4500.
    splash_->move(geometry_.point(
        session_.centredPlace(QSizeF(geometry_.twips(splash_->width()), geometry_.twips(splash_->height())))));
    connect(splash_, &SplashWindow::loadMainWindow, this, &Program::loadMainWindow);
    splash_->show();
    splash_->startTimer.start();
}

void Program::loadMainWindow()
{
    // A second request finds the window made and only shows it; the tray window and the
    // connections must not be made twice.
    if (!mainWindow_) {
        mainWindow_ = new MainWindow(session_, drives_, pictures_, geometry_);
        new KeyboardHome(mainWindow_, this);
        connect(mainWindow_, &MainWindow::exitRequested, this, &Program::exit);
        // The tray window comes first because the next line asks it whether an icon could be
        // added.
        loadTrayWindow();
        mainWindow_->menus->shrinkToTray->setEnabled(trayWindow_->hasIcon());
        session_.loadMainWindow();
        if (splash_)
            splash_->hide();
    }
    mainWindow_->show();
}

void Program::loadTrayWindow()
{
    trayWindow_ = new TrayIconWindow(tray_);
    connect(trayWindow_->shrinkAction, &QAction::triggered, &session_, &Session::shrinkToTray);
    connect(trayWindow_->restoreAction, &QAction::triggered, &session_, &Session::restoreFromTray);
    connect(trayWindow_->centreWindowItem, &QAction::triggered, &session_, &Session::centreWindow);
    connect(trayWindow_->closeAction, &QAction::triggered, this, &Program::exit);
    // A main window hidden in the tray is left there; only a visible one is raised.
    connect(trayWindow_, &TrayIconWindow::frontRequested, this, [this] {
        if (mainWindow_ && mainWindow_->isVisible())
            bringForward(mainWindow_);
    });
    // With the notification area gone, a window shrunk to it would have no
    // way back, and whatever it plays no way to stop: it comes back.
    connect(trayWindow_, &TrayIconWindow::iconPlaceChanged, this, [this] {
        if (mainWindow_)
            mainWindow_->menus->shrinkToTray->setEnabled(trayWindow_->hasIcon());
        if (!trayWindow_->hasIcon() && !session_.window().mainShown)
            session_.restoreFromTray();
    });
}

void Program::showWindows()
{
    const MainWindowState &w = session_.window();
    if (w.aboutOpen && !aboutWindow_) {
        aboutWindow_ = new AboutWindow(geometry_);
        aboutWindow_->move(geometry_.point(session_.centredPlace(QSizeF(AboutWindow::kWidthTwips, AboutWindow::kHeightTwips))));
        connect(aboutWindow_, &AboutWindow::doubleClicked, &session_, &Session::aboutWindowDoubleClicked);
        showWithKeyboard(aboutWindow_);
    } else if (w.aboutOpen && aboutWindow_ && !w.mainShown) {
        // Opened again while it stayed open behind a restored main window.
        bringForward(aboutWindow_);
    } else if (!w.aboutOpen && aboutWindow_) {
        unload(aboutWindow_);
    }
    if (mainWindow_) {
        // Read before setVisible(), which would hide the difference. A window already on screen
        // and not minimized is not raised, so a change that only opens the About window does not
        // put the main window over it.
        const bool wasShown = mainWindow_->isVisible();
        mainWindow_->setVisible(w.mainShown);
        if (w.mainShown && (!wasShown || mainWindow_->isMinimized()))
            bringForward(mainWindow_);
    }
}

void Program::tellSoundIsOff(const QString &text)
{
    // Shown without exec(), so this returns at once and the box has to delete itself on closing.
    // Before the main window exists the box simply has no parent.
    auto *box = new QMessageBox(QMessageBox::Information, kAppTitle, text, QMessageBox::Ok, mainWindow_);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    showWithKeyboard(box);
}

MainWindow *Program::mainWindow() const { return mainWindow_; }
TrayIconWindow *Program::trayWindow() const { return trayWindow_; }
AboutWindow *Program::aboutWindow() const { return aboutWindow_; }
SplashWindow *Program::splash() const { return splash_; }
