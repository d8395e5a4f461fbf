#include "ui/keyboardhome.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

KeyboardHome::KeyboardHome(QWidget *home, QObject *parent) : QObject(parent), home_(home)
{
    qApp->installEventFilter(this);
}

bool KeyboardHome::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::Hide || !watched->isWidgetType())
        return false;
    auto *window = static_cast<QWidget *>(watched);
    // Menus and tips give the keyboard back themselves; only a window that had it can leave it nowhere.
    const Qt::WindowType type = window->windowType();
    if (!window->isWindow() || window == home_ || type == Qt::Popup || type == Qt::ToolTip || type == Qt::SplashScreen
        || !(window->isActiveWindow() || !QApplication::activeWindow()))
        return false;
    QTimer::singleShot(0, this, [home = home_] {
        // Once the window is gone, unless another of the program's windows has the keyboard meanwhile.
        const QWidget *active = QApplication::activeWindow();
        if (home && home->isVisible() && !home->isMinimized() && (!active || active == home))
            home->activateWindow();
    });
    return false;
}
