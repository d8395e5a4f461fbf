#include "ui/trayiconwindow.h"

#include "ui/ports/tray.h"
#include "ui/controls/svgicon.h"

#include <QAction>
#include <QCloseEvent>
#include <QMenu>

TrayIconWindow::TrayIconWindow(Tray &tray, QWidget *parent) : QWidget(parent), tray_(tray)
{
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Popup"));
    const QIcon icon = svgIcon(QStringLiteral(":/icons/tarnivox.svg"), 32);
    setWindowIcon(icon);

    trayMenu = new QMenu(QStringLiteral("Popupmenu"), this);
    trayMenu->setObjectName(QStringLiteral("mnubar"));
    shrinkAction = trayMenu->addAction(QStringLiteral("Shrink to Tray"));
    restoreAction = trayMenu->addAction(QStringLiteral("Restore from Tray"));
    trayMenu->addSeparator();
    centreWindowItem = trayMenu->addAction(QStringLiteral("Center Window on Screen"));
    trayMenu->addSeparator();
    closeAction = trayMenu->addAction(QStringLiteral("Close Tarnivox"));

    // Without a notification area the program runs without the icon.
    hasIcon_ = tray_.add(icon, kTip, [this](TrayEvent event, const QPoint &at) {
        switch (event) {
        case TrayEvent::DoubleClick: emit frontRequested(); break;
        case TrayEvent::RightUp: trayMenu->popup(at); break;
        case TrayEvent::AreaGone:
        case TrayEvent::AreaBack:
            hasIcon_ = event == TrayEvent::AreaBack;
            emit iconPlaceChanged();
            break;
        case TrayEvent::LeftDown: break;
        }
    });
}

// Removes the icon here as well as in closeEvent, so a window destroyed without a close still
// takes it away; after a close, remove is called a second time.
TrayIconWindow::~TrayIconWindow() { tray_.remove(); }

void TrayIconWindow::closeEvent(QCloseEvent *event)
{
    tray_.remove();
    QWidget::closeEvent(event);
}
