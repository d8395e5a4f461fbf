#pragma once

#include <QString>
#include <functional>

// What plays one open file for a media device: MIDI through FluidSynth,
// everything else through Qt Multimedia. The backends live in a module of
// their own, loaded the first time a file is opened, so that the program
// starts without loading the sound and video libraries.
class MediaBackend {
public:
    virtual ~MediaBackend() = default;

    // Opens the file and returns once it is open or has failed.
    virtual bool open(const QString &path, QString *error) = 0;
    virtual bool play() = 0;
    // Stops where it is; the file stays open.
    virtual void stop() = 0;
    virtual qint64 lengthMs() const = 0;
    virtual qint64 positionMs() const = 0;

    // Called when the playback has run to the end of the media.
    void setEndedHandler(std::function<void()> handler) { ended_ = std::move(handler); }

protected:
    void notifyEnded()
    {
        if (ended_)
            ended_();
    }

private:
    std::function<void()> ended_;
};

// The module's one entry point: a backend for MIDI (midi true) or for
// anything else. The caller owns it.
extern "C" using CreateMediaBackend = MediaBackend *(bool midi);
