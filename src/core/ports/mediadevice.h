#pragma once

#include <QString>
#include <functional>
#include <optional>

// One multimedia control: at most one device open, driven by command texts.
// Lengths and positions are in milliseconds.
class MediaDevice {
public:
    virtual ~MediaDevice() = default;

    // Set before "Open": no completion event, wait for the open, this
    // control alone, the device chosen by the file.
    virtual void setNotify(bool notify) = 0;
    virtual void setWait(bool wait) = 0;
    virtual void setShareable(bool shareable) = 0;
    virtual void setDeviceType(const QString &type) = 0;
    virtual void setFileName(const QString &path) = 0;
    // A further setting the program writes and never reads back.
    virtual void setFurtherSetting(qint32 value) = 0;

    // "Open", "PLAY", "Stop", "Close" (in any case; "Unload" does nothing).
    // False when the command cannot be carried out: an open that fails, a
    // play with nothing open. Stop and close with nothing open succeed.
    // Every command but "PLAY" and "Open" has taken effect when it returns;
    // an "Open" sent here may still be opening (see openThen).
    virtual bool command(const QString &text) = 0;

    // "Open", reporting when it is done: `opened` is called once with the
    // result, at once or later on this thread, and not at all when another
    // open or a close comes first. A device whose opening waits on a decoder
    // or a soundfont reports later, so the window never waits for it.
    virtual void openThen(std::function<void(bool ok)> opened) { opened(command(QStringLiteral("Open"))); }

    // Nothing while no file is open.
    virtual std::optional<qint32> length() const = 0;
    virtual std::optional<qint32> position() const = 0;

    // Called when a play has run to the end of the media, and only then.
    virtual void setDoneHandler(std::function<void()> handler) = 0;
    // Called when the user has closed the device's own window (a video's);
    // the device has stopped by then. Devices with no window never call it.
    virtual void setWindowClosedHandler(std::function<void()> handler) { (void)handler; }
};
