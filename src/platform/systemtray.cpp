/*
 * Shows an icon in the notification area and turns what Qt reports about it into TrayEvent calls
 * on one notify callback. Clicks come from the icon's activated signal; the area going or
 * returning comes from a timer that polls once a second. Icon and timer are created together in
 * add and live until remove or destruction.
 */
#include "platform/systemtray.h"

#include <QCursor>
#include <QSystemTrayIcon>
#include <QTimer>

namespace {
// How soon a window shrunk to the tray comes back when the area goes.
constexpr int kAreaWatchMs = 1000;
}  // namespace

SystemTray::SystemTray() = default;
SystemTray::~SystemTray() = default;

bool SystemTray::add(const QIcon &icon, const QString &tip, Notify notify)
{
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        return false;
    icon_ = std::make_unique<QSystemTrayIcon>(icon);
    icon_->setToolTip(tip);
    QObject::connect(icon_.get(), &QSystemTrayIcon::activated, icon_.get(),
                     [notify](QSystemTrayIcon::ActivationReason reason) {
                         switch (reason) {
                         case QSystemTrayIcon::Trigger: notify(TrayEvent::LeftDown, QCursor::pos()); break;
                         case QSystemTrayIcon::DoubleClick: notify(TrayEvent::DoubleClick, QCursor::pos()); break;
                         case QSystemTrayIcon::Context: notify(TrayEvent::RightUp, QCursor::pos()); break;
                         default: break;
                         }
                     });
    icon_->show();
    areaWatch_ = std::make_unique<QTimer>();
    areaWatch_->setInterval(kAreaWatchMs);
    // The state starts as true because add has just found the area. Only a change is reported:
    // polls of false, false, true give one AreaGone, then one AreaBack.
    QObject::connect(areaWatch_.get(), &QTimer::timeout, areaWatch_.get(), [notify, there = true]() mutable {
        const bool now = QSystemTrayIcon::isSystemTrayAvailable();
        if (now != there)
            notify(now ? TrayEvent::AreaBack : TrayEvent::AreaGone, QPoint());
        there = now;
    });
    areaWatch_->start();
    return true;
}

void SystemTray::remove()
{
    areaWatch_.reset();
    icon_.reset();
}
