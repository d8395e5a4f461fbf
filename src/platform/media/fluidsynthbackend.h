#pragma once

#include "core/midifile.h"
#include "platform/media/mediabackend.h"

#include <QObject>

#include <QElapsedTimer>
#include <QTimer>
#include <vector>

extern "C" {
#include <fluidsynth.h>
}

// MIDI through libfluidsynth and a General MIDI soundfont. Where no audio
// device can be opened the synthesizer is rendered, unheard, at the pace of
// the clock, so the music still plays with a moving position and an end.
class FluidSynthBackend : public QObject, public MediaBackend {
    Q_OBJECT
public:
    FluidSynthBackend();
    ~FluidSynthBackend() override;

    bool open(const QString &path, QString *error) override;
    bool play() override;
    void stop() override;
    qint64 lengthMs() const override;
    qint64 positionMs() const override;

    // The first General MIDI soundfont found: $TARNIVOX_SOUNDFONT, then the
    // usual soundfont folders. Empty when there is none.
    static QString findSoundFont();

private:
    void poll();
    void renderSilently();

    fluid_settings_t *settings_ = nullptr;
    fluid_synth_t *synth_ = nullptr;
    fluid_player_t *player_ = nullptr;
    fluid_audio_driver_t *driver_ = nullptr;
    MidiTiming timing_;
    QByteArray midi_;
    QTimer poll_;
    QElapsedTimer clock_;
    qint64 framesRendered_ = 0;
    double sampleRate_ = 44100;
    std::vector<short> scratch_;
    bool playing_ = false;
};
