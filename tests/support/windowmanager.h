#pragma once

#include <QString>

// What a window manager does to a window on the test display, done the way
// one does it: the close button sends the window WM_DELETE_WINDOW.
namespace windowmanager {

// Asks the window (an X window id, as xdotool prints it) to close; false if
// the display could not be reached.
bool close(const QString &display, const QString &window);

}  // namespace windowmanager
