#pragma once

#include <QObject>
#include <QString>

// What plays one open file for a media device: MIDI through FluidSynth,
// everything else through Qt Multimedia.
class MediaBackend : public QObject {
    Q_OBJECT
public:
    // Opens the file and returns once it is open or has failed.
    virtual bool open(const QString &path, QString *error) = 0;
    virtual bool play() = 0;
    // Stops where it is; the file stays open.
    virtual void stop() = 0;
    virtual qint64 lengthMs() const = 0;
    virtual qint64 positionMs() const = 0;

signals:
    // The playback ran to the end of the media.
    void ended();
};
