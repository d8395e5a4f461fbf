#pragma once

#include <QString>
#include <functional>
#include <optional>

// One player: at most one file open. Lengths and positions are in
// milliseconds.
class MediaDevice {
public:
    virtual ~MediaDevice() = default;

    // Opens the file in place of any other, and reports when it is done:
    // `opened` is called once with the result, at once or later on this
    // thread, and not at all when another open or a close comes first. A
    // device whose opening waits on a decoder or a soundfont reports later, so
    // the window never waits for it.
    virtual void open(const QString &path, std::function<void(bool ok)> opened) = 0;
    // Plays from the position; false when nothing is open.
    virtual bool play() = 0;
    // Stops where it is, sound and picture; nothing open: nothing to do.
    virtual void stop() = 0;
    // Closes the file and releases what playing it held.
    virtual void close() = 0;

    // Nothing while no file is open.
    virtual std::optional<qint32> length() const = 0;
    virtual std::optional<qint32> position() const = 0;

    // Called when a play has run to the end of the media, and only then.
    virtual void setDoneHandler(std::function<void()> handler) = 0;
    // Called when the user has closed the device's own window (a video's);
    // the device has stopped by then. Devices with no window never call it.
    virtual void setWindowClosedHandler(std::function<void()> handler) { (void)handler; }
};
