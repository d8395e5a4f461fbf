/*
 * Each call opens its own X connection, sends the window one WM_PROTOCOLS client message and
 * disconnects, so no state outlasts it.
 */
#include "windowmanager.h"

// Xlib last: its macros (None, Bool, Status) clash with Qt's names.
#include <X11/Xlib.h>

namespace windowmanager {

bool close(const QString &display, const QString &window)
{
    Display *d = XOpenDisplay(display.toLocal8Bit().constData());
    if (!d)
        return false;
    XEvent event{};
    event.xclient.type = ClientMessage;
    // Decimal only: an id written as 0x... becomes 0.
    event.xclient.window = window.toULong();
    event.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(d, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(d, event.xclient.window, False, NoEventMask, &event);
    // XSendEvent only queues the event; closing the connection flushes it to the server.
    XCloseDisplay(d);
    return true;
}

}  // namespace windowmanager
