#pragma once

#include "ui/ports/tray.h"

// Records the icon instead of showing it; tests raise its events.
class FakeTray : public Tray {
public:
    bool add(const QIcon &icon, const QString &tip, Notify notify) override
    {
        added = available;
        this->icon = icon;
        this->tip = tip;
        this->notify = notify;
        return available;
    }
    void remove() override { added = false; }

    bool available = true;
    bool added = false;
    QIcon icon;
    QString tip;
    Notify notify;
};
