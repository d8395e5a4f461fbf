/*
 * Builds the tray icon and its menu and passes on what happens to the icon: a double click becomes
 * frontRequested(), and releasing the right button opens the menu where the pointer is. The menu's
 * actions are created here without handlers and are public for others to connect.
 */
#include "ui/form2.h"

#include "platform/tray.h"
#include "ui/controls/svgicon.h"

#include <QAction>
#include <QCloseEvent>
#include <QMenu>

Form2::Form2(Tray &tray, QWidget *parent) : QWidget(parent), tray_(tray)
{
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Popup"));
    const QIcon icon = svgIcon(QStringLiteral(":/icons/tarnivox.svg"), 32);
    setWindowIcon(icon);

    mnubar = new QMenu(QStringLiteral("Popupmenu"), this);
    mnubar->setObjectName(QStringLiteral("mnubar"));
    HM = mnubar->addAction(QStringLiteral("Shrink to Tray"));
    SM = mnubar->addAction(QStringLiteral("Restore from Tray"));
    mnubar->addSeparator();
    CenterWindow = mnubar->addAction(QStringLiteral("Center Window on Screen"));
    mnubar->addSeparator();
    Q = mnubar->addAction(QStringLiteral("Close Tarnivox"));

    // Without a notification area the program runs without the icon.
    hasIcon_ = tray_.add(icon, kTip, [this](TrayEvent event, const QPoint &at) {
        if (event == TrayEvent::DoubleClick)
            emit frontRequested();
        else if (event == TrayEvent::RightUp)
            mnubar->popup(at);
    });
}

// The icon's callback captures this window, so the icon must not outlast it. After a close this is
// the second removal, which remove() has to accept.
Form2::~Form2() { tray_.remove(); }

void Form2::closeEvent(QCloseEvent *event)
{
    tray_.remove();
    QWidget::closeEvent(event);
}
