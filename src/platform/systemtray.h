#pragma once

#include "ui/ports/tray.h"

#include <memory>

class QSystemTrayIcon;

// The notification area as Qt reaches it on each system.
class SystemTray : public Tray {
public:
    SystemTray();
    ~SystemTray() override;
    bool add(const QIcon &icon, const QString &tip, Notify notify) override;
    void remove() override;

private:
    std::unique_ptr<QSystemTrayIcon> icon_;
};
