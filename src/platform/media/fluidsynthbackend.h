#pragma once

#include "platform/media/mediabackend.h"
#include "platform/media/midisynth.h"

#include <QObject>

#include <QElapsedTimer>
#include <QTimer>
#include <atomic>
#include <memory>
#include <vector>

extern "C" {
#include <fluidsynth.h>
}

// MIDI through libfluidsynth and the shared General MIDI soundfont. The
// file is read and its synthesizer made on a worker thread. The audio
// driver exists only while playing, so a stopped file costs nothing; it is
// made and deleted on worker threads too (deleting one waits for its sound
// server stream, well over a second). Where no audio device can be opened
// the synthesizer is rendered, unheard, at the pace of the clock, so the
// music still plays with a moving position and an end.
class FluidSynthBackend : public QObject, public MediaBackend {
    Q_OBJECT
public:
    FluidSynthBackend();
    ~FluidSynthBackend() override;

    void open(const QString &path, OpenedHandler opened) override;
    bool play() override;
    void stop() override;
    qint64 lengthMs() const override;
    qint64 positionMs() const override;

private:
    void poll();
    void renderSilently();
    void requestDriver();
    void releaseDriver();

    std::shared_ptr<MidiSynth> midi_;
    std::shared_ptr<std::atomic<bool>> cancelled_ = std::make_shared<std::atomic<bool>>(false);
    fluid_audio_driver_t *driver_ = nullptr;
    bool driverPending_ = false;
    QTimer poll_;
    QElapsedTimer clock_;
    qint64 framesRendered_ = 0;
    std::vector<short> scratch_;
    bool playing_ = false;
};
