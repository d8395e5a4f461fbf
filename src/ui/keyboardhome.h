#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

// Where no window manager hands the keyboard on, a window of the program's
// that closes while it has the keyboard (a dialog, a progress window, a
// player's window) leaves it with no window at all: keys went nowhere until
// a click. The main window then takes it back, as a window manager gives it
// to the window below. Watches the whole application from its making.
class KeyboardHome : public QObject {
public:
    explicit KeyboardHome(QWidget *home, QObject *parent = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWidget> home_;
};

// Shows a window the person is to answer or use (a message, a copy's
// progress, the About window) with the keyboard, while the program has the
// keyboard: a window manager gives a new window the keyboard, and without
// one it stayed on the main window, where no key could answer the new one.
void showWithKeyboard(QWidget *window);
