#pragma once

#include <QIcon>
#include <QPoint>
#include <QString>
#include <functional>

// What the user did on the tray icon, and the notification area holding it
// going away (its program ended) and coming back.
enum class TrayEvent { LeftDown, DoubleClick, RightUp, AreaGone, AreaBack };

// The program's icon in the system's notification area.
class Tray {
public:
    using Notify = std::function<void(TrayEvent event, const QPoint &globalPos)>;

    virtual ~Tray() = default;
    // Adds the icon with its tip; false, and the program goes on without an
    // icon, when the system has no notification area. While the icon is in,
    // `notify` also tells when the area goes away and when it comes back.
    virtual bool add(const QIcon &icon, const QString &tip, Notify notify) = 0;
    virtual void remove() = 0;
};
