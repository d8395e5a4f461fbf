#pragma once

#include "formats/midifile.h"

#include <QByteArray>
#include <QString>
#include <atomic>
#include <memory>

extern "C" {
#include <fluidsynth.h>
}

// One MIDI file ready to play: a synthesizer with the shared soundfont and a
// player holding the file. Made on a worker thread, since the first one
// waits for the soundfont to load; used and deleted on the window's.
class MidiSynth {
public:
    // Reads and checks the file and builds its synthesizer; nothing, with the
    // reason, when it cannot. Gives up early once `cancelled` is set.
    static std::unique_ptr<MidiSynth> create(const QString &path, const std::atomic<bool> &cancelled, QString *error);
    ~MidiSynth();

    fluid_settings_t *settings() const { return settings_; }
    fluid_synth_t *synth() const { return synth_; }
    fluid_player_t *player() const { return player_; }
    const MidiTiming &timing() const { return timing_; }
    double sampleRate() const { return sampleRate_; }

private:
    MidiSynth() = default;

    fluid_settings_t *settings_ = nullptr;
    fluid_synth_t *synth_ = nullptr;
    fluid_sfont_t *font_ = nullptr;
    fluid_player_t *player_ = nullptr;
    QByteArray midi_;  // the player reads it from here
    MidiTiming timing_;
    double sampleRate_ = 44100;
};
