/*
 * Turns a MIDI file into a FluidSynth synthesizer with its player. Creation checks the bytes, has
 * SMPTE timing rewritten in quarter notes, gets the soundfont, then makes settings, synthesizer
 * and player in that order, each needing the one before. A failure among those last steps leaves
 * the cleanup to the destructor, which takes down whatever exists in reverse order.
 */
#include "platform/media/midisynth.h"

#include "fs/nativepath.h"
#include "platform/media/soundfontstore.h"

namespace {

constexpr qint64 kMaxMidiBytes = 16 * 1024 * 1024;

// FluidSynth reports warnings and chatter on stderr; only errors are kept.
void quietLogs()
{
    static const bool once = [] {
        for (int level : {FLUID_WARN, FLUID_INFO, FLUID_DBG})
            fluid_set_log_function(level, nullptr, nullptr);
        return true;
    }();
    Q_UNUSED(once);
}

}  // namespace

std::unique_ptr<MidiSynth> MidiSynth::create(const QString &path, const std::atomic<bool> &cancelled, QString *error)
{
    quietLogs();
    auto file = nativepath::open(path, QIODevice::ReadOnly, error);
    if (!file)
        return nullptr;
    std::optional<QByteArray> midi = midiData(file->read(kMaxMidiBytes));
    file.reset();
    const std::optional<MidiTiming> timing = midi ? readMidiTiming(*midi) : std::nullopt;
    if (!timing) {
        *error = QStringLiteral("The file is not MIDI music Tarnivox can read.");
        return nullptr;
    }
    // FluidSynth's player counts in quarter notes only.
    std::optional<int> tempo;
    if (timing->division < 0) {
        std::optional<QuarterTiming> quarters = smpteAsQuarters(std::move(*midi), *timing);
        if (!quarters) {
            *error = QStringLiteral("The file's SMPTE timing cannot be played.");
            return nullptr;
        }
        midi = std::move(quarters->midi);
        tempo = quarters->microsecondsPerQuarter;
    }
    // Tested before the soundfont, which can be a long wait, and again after it, since the flag
    // may be set meanwhile.
    fluid_sfont_t *font = cancelled ? nullptr : SoundFontStore::soundFont(error);
    if (!font || cancelled)
        return nullptr;

    std::unique_ptr<MidiSynth> s(new MidiSynth);
    s->midi_ = std::move(*midi);
    s->timing_ = *timing;
    s->settings_ = new_fluid_settings();
    s->synth_ = s->settings_ ? new_fluid_synth(s->settings_) : nullptr;
    if (!s->synth_ || fluid_synth_add_sfont(s->synth_, font) == FLUID_FAILED) {
        *error = QStringLiteral("No synthesizer can be made.");
        return nullptr;
    }
    // Recorded only once the synthesizer has taken the font, so the destructor never removes one
    // that was not added.
    s->font_ = font;
    fluid_settings_getnum(s->settings_, "synth.sample-rate", &s->sampleRate_);
    s->player_ = new_fluid_player(s->synth_);
    if (!s->player_ || fluid_player_add_mem(s->player_, s->midi_.constData(), std::size_t(s->midi_.size())) != FLUID_OK) {
        *error = QStringLiteral("The MIDI player cannot take the file.");
        return nullptr;
    }
    // An external tempo, in microseconds per quarter note, overrides tempo changes in the file,
    // which would upset the converted timing.
    if (tempo)
        fluid_player_set_tempo(s->player_, FLUID_PLAYER_TEMPO_EXTERNAL_MIDI, *tempo);
    return s;
}

MidiSynth::~MidiSynth()
{
    if (player_) {
        fluid_player_stop(player_);
        delete_fluid_player(player_);
    }
    if (synth_) {
        // Deleting a synthesizer also deletes the soundfonts still in it, so the shared one must
        // come out first.
        if (font_)
            fluid_synth_remove_sfont(synth_, font_);  // shared: not ours to free
        delete_fluid_synth(synth_);
    }
    if (settings_)
        delete_fluid_settings(settings_);
}
