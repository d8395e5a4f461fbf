#include "ui/program.h"

#include "core/session.h"
#include "core/ports/screen.h"
#include "ui/mainwindow.h"
#include "ui/aboutwindow.h"
#include "ui/trayiconwindow.h"
#include "ui/splashwindow.h"
#include "ui/mainmenus.h"

#include <QAction>
#include <QCoreApplication>

namespace {

// To the front, out of the task bar's minimized state if need be.
void bringForward(QWidget *window)
{
    if (window->isMinimized())
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->raise();
    window->activateWindow();
}

void unload(QWidget *window)
{
    if (window) {
        window->close();
        window->deleteLater();
    }
}

}  // namespace

Program::Program(Session &session, Screen &screen, Drives &drives, const PictureLoader &pictures, Tray &tray,
                 QObject *parent)
    : QObject(parent),
      session_(session),
      drives_(drives),
      pictures_(pictures),
      tray_(tray),
      geometry_(screen.twipsPerPixelX()),
      exitSequence_(session.state(),
                    {[this] { unload(form1_); }, [this] { unload(form2_); }, [this] { unload(form7_); },
                     [this] { unload(form14_); }},
                    [] { QCoreApplication::exit(0); })
{
    connect(&session_, &Session::windowsShownChanged, this, &Program::showWindows);
}

Program::~Program()
{
    delete form1_;
    delete form2_;
    delete form7_;
    delete form14_;
}

void Program::start()
{
    session_.preload();
    form7_ = new SplashWindow(geometry_);
    session_.loadSplash();
    form7_->move(geometry_.point(
        session_.centredPlace(QSizeF(geometry_.twips(form7_->width()), geometry_.twips(form7_->height())))));
    connect(form7_, &SplashWindow::loadMainWindow, this, &Program::loadMainWindow);
    form7_->show();
    form7_->startTimer.start();
}

void Program::loadMainWindow()
{
    if (!form1_) {
        form1_ = new MainWindow(session_, drives_, pictures_, geometry_);
        connect(form1_, &MainWindow::exitRequested, this, &Program::exit);
        loadTrayWindow();
        form1_->menus->shrinkToTray->setEnabled(form2_->hasIcon());
        session_.loadMainWindow();
        if (form7_)
            form7_->hide();
    }
    form1_->show();
}

void Program::loadTrayWindow()
{
    form2_ = new TrayIconWindow(tray_);
    connect(form2_->shrinkAction, &QAction::triggered, &session_, &Session::shrinkToTray);
    connect(form2_->restoreAction, &QAction::triggered, &session_, &Session::restoreFromTray);
    connect(form2_->centreWindowItem, &QAction::triggered, &session_, &Session::centreWindow);
    connect(form2_->closeAction, &QAction::triggered, this, &Program::exit);
    connect(form2_, &TrayIconWindow::frontRequested, this, [this] {
        if (form1_ && form1_->isVisible())
            bringForward(form1_);
    });
}

void Program::showWindows()
{
    const MainWindowState &w = session_.window();
    if (w.aboutOpen && !form14_) {
        form14_ = new AboutWindow(geometry_);
        form14_->move(geometry_.point(session_.centredPlace(QSizeF(AboutWindow::kWidthTwips, AboutWindow::kHeightTwips))));
        connect(form14_, &AboutWindow::dblClicked, &session_, &Session::aboutWindowDoubleClicked);
        form14_->show();
    } else if (w.aboutOpen && form14_ && !w.mainShown) {
        // Opened again while it stayed open behind a restored main window.
        bringForward(form14_);
    } else if (!w.aboutOpen && form14_) {
        unload(form14_);
    }
    if (form1_) {
        const bool wasShown = form1_->isVisible();
        form1_->setVisible(w.mainShown);
        if (w.mainShown && (!wasShown || form1_->isMinimized()))
            bringForward(form1_);
    }
}

MainWindow *Program::mainWindow() const { return form1_; }
TrayIconWindow *Program::trayWindow() const { return form2_; }
AboutWindow *Program::aboutWindow() const { return form14_; }
SplashWindow *Program::splash() const { return form7_; }
