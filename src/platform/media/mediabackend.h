#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

class QWindow;

// What plays one open file for a media device: MIDI through FluidSynth,
// everything else through GStreamer's playbin (wave files without a picture
// stage, with their length from their own header), or through Qt Multimedia
// where playbin draws in no window of ours (other systems than Linux). The backends live in a module of
// their own, loaded the first time a file is opened, so that the program
// starts without loading the sound and video libraries.
class MediaBackend {
public:
    using OpenedHandler = std::function<void(bool ok, const QString &error)>;

    virtual ~MediaBackend() = default;

    // The file's first 64 KiB, read on a worker before the open: a backend
    // that needs the file's header takes it from here rather than reading
    // the file on the window's thread.
    virtual void setFirstBytes(const QByteArray &bytes) { (void)bytes; }

    // Starts opening the file and returns at once: the window's thread never
    // waits for a decoder or a soundfont. `opened` is called once, later, on
    // this thread, unless the backend is destroyed first.
    virtual void open(const QString &path, OpenedHandler opened) = 0;
    virtual bool play() = 0;
    // Stops where it is, silent and still; the file stays open.
    virtual void stop() = 0;
    virtual qint64 lengthMs() const = 0;
    virtual qint64 positionMs() const = 0;
    // The window a video's own window keeps above, asked for when it shows.
    virtual void setWindowOwner(std::function<QWindow *()> owner) { (void)owner; }

    // Called when the playback has run to the end of the media.
    void setEndedHandler(std::function<void()> handler) { ended_ = std::move(handler); }
    // Called when the user closed the backend's own window (a video's).
    void setWindowClosedHandler(std::function<void()> handler) { windowClosed_ = std::move(handler); }

protected:
    void notifyEnded()
    {
        if (ended_)
            ended_();
    }
    void notifyWindowClosed()
    {
        if (windowClosed_)
            windowClosed_();
    }

private:
    std::function<void()> ended_;
    std::function<void()> windowClosed_;
};

// The kinds of file that have backends of their own, told by their first bytes.
enum class MediaFileKind { Midi, Wave, Other };

// The module's one entry point: a backend for a kind of file. The caller owns it.
extern "C" using CreateMediaBackend = MediaBackend *(MediaFileKind kind);
