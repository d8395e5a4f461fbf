#pragma once

#include "ui/ports/tray.h"

#include <memory>

class QSystemTrayIcon;
class QTimer;

// The notification area as Qt reaches it on each system.
class SystemTray : public Tray {
public:
    SystemTray();
    ~SystemTray() override;
    bool add(const QIcon &icon, const QString &tip, Notify notify) override;
    void remove() override;

private:
    std::unique_ptr<QSystemTrayIcon> icon_;
    // Asks, while the icon is in, whether the notification area still is:
    // Qt tells nobody when it goes.
    std::unique_ptr<QTimer> areaWatch_;
};
