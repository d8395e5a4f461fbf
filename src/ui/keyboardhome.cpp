#include "ui/keyboardhome.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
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
    // Menus and tips give the keyboard back themselves. Only a window that
    // has the keyboard can leave it nowhere (as it hides, the window system's
    // focus is still its own, though Qt no longer counts it active); while
    // another program has it, the main window must not take it from that one.
    const Qt::WindowType type = window->windowType();
    if (!window->isWindow() || window == home_ || type == Qt::Popup || type == Qt::ToolTip || type == Qt::SplashScreen
        || !window->windowHandle() || QGuiApplication::focusWindow() != window->windowHandle())
        return false;
    QTimer::singleShot(0, this, [home = home_] {
        // Once the window is gone, unless another of the program's windows has the keyboard meanwhile.
        const QWidget *active = QApplication::activeWindow();
        if (home && home->isVisible() && !home->isMinimized() && (!active || active == home))
            home->activateWindow();
    });
    return false;
}

void showWithKeyboard(QWidget *window)
{
    const bool programHasKeyboard = QGuiApplication::focusWindow() != nullptr;
    window->show();
    if (programHasKeyboard)
        window->activateWindow();  // once the window is mapped: Qt waits for that
}
