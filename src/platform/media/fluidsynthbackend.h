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
// file is read and its synthesizer made on a worker thread. All MIDI goes
// out through one audio output (see MidiOutput in the source), shared by
// every file and kept between them: however quickly files are opened, the
// program holds one sound-server stream for its music, and the file playing
// last is the one heard. Where no audio device can be opened the
// synthesizer is rendered, unheard, at the pace of the clock, so the music
// still plays with a moving position and an end.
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

    // How long the audio output stays open with nothing playing.
    static constexpr int kIdleOutputMs = 2000;

private:
    void poll();
    void renderSilently();

    std::shared_ptr<MidiSynth> midi_;
    std::shared_ptr<std::atomic<bool>> cancelled_ = std::make_shared<std::atomic<bool>>(false);
    QTimer poll_;
    QElapsedTimer clock_;
    qint64 framesRendered_ = 0;
    bool renderedSilently_ = false;
    std::vector<short> scratch_;
    bool playing_ = false;
};
