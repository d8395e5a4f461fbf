/*
 * Puts an icon in the notification area and passes its clicks on as tray events with the cursor's
 * position. The icon lives from add() to remove(), and a second add() replaces it.
 */
#include "platform/systemtray.h"

#include <QCursor>
#include <QSystemTrayIcon>

SystemTray::SystemTray() = default;
// Defined here because the unique pointer can delete the icon only where its type is complete.
SystemTray::~SystemTray() = default;

bool SystemTray::add(const QIcon &icon, const QString &tip, Notify notify)
{
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        return false;
    icon_ = std::make_unique<QSystemTrayIcon>(icon);
    icon_->setToolTip(tip);
    // The icon is both sender and context, so the connection ends with it; the lambda keeps its
    // own copy of notify.
    QObject::connect(icon_.get(), &QSystemTrayIcon::activated, icon_.get(),
                     [notify](QSystemTrayIcon::ActivationReason reason) {
                         switch (reason) {
                         case QSystemTrayIcon::Trigger: notify(TrayEvent::LeftDown, QCursor::pos()); break;
                         case QSystemTrayIcon::DoubleClick: notify(TrayEvent::DoubleClick, QCursor::pos()); break;
                         case QSystemTrayIcon::Context: notify(TrayEvent::RightUp, QCursor::pos()); break;
                         // Other reasons, such as a middle click, are ignored.
                         default: break;
                         }
                     });
    icon_->show();
    return true;
}

void SystemTray::remove() { icon_.reset(); }
