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
    // Every command but "PLAY" has taken effect when it returns.
    virtual bool command(const QString &text) = 0;

    // Nothing while no file is open.
    virtual std::optional<qint32> length() const = 0;
    virtual std::optional<qint32> position() const = 0;

    // Called when a play has run to the end of the media, and only then.
    virtual void setDoneHandler(std::function<void()> handler) = 0;
};
