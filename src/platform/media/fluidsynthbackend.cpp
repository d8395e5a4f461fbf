#include "platform/media/fluidsynthbackend.h"

#include "core/nativepath.h"

#include <QDir>
#include <QFileInfo>

namespace {

constexpr qint64 kMaxMidiBytes = 16 * 1024 * 1024;
constexpr int kPollMs = 20;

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

QString FluidSynthBackend::findSoundFont()
{
    const QString configured = qEnvironmentVariable("TARNIVOX_SOUNDFONT");
    if (!configured.isEmpty() && QFileInfo(configured).isFile())
        return configured;
    for (const char *file : {"/usr/share/sounds/sf2/default-GM.sf2", "/usr/share/sounds/sf2/FluidR3_GM.sf2",
                             "/usr/share/sounds/sf2/TimGM6mb.sf2", "/usr/share/soundfonts/default.sf2"}) {
        if (QFileInfo(QString::fromLatin1(file)).isFile())
            return QString::fromLatin1(file);
    }
    for (const char *folder : {"/usr/share/sounds/sf2", "/usr/share/soundfonts", "/usr/local/share/soundfonts"}) {
        const QStringList found = QDir(QString::fromLatin1(folder)).entryList({QStringLiteral("*.sf2")}, QDir::Files);
        if (!found.isEmpty())
            return QDir(QString::fromLatin1(folder)).filePath(found.first());
    }
    return {};
}

FluidSynthBackend::FluidSynthBackend()
{
    quietLogs();
    poll_.setInterval(kPollMs);
    connect(&poll_, &QTimer::timeout, this, &FluidSynthBackend::poll);
}

FluidSynthBackend::~FluidSynthBackend()
{
    if (driver_)
        delete_fluid_audio_driver(driver_);
    if (player_) {
        fluid_player_stop(player_);
        delete_fluid_player(player_);
    }
    if (synth_)
        delete_fluid_synth(synth_);
    if (settings_)
        delete_fluid_settings(settings_);
}

bool FluidSynthBackend::open(const QString &path, QString *error)
{
    auto file = nativepath::open(path, QIODevice::ReadOnly, error);
    if (!file)
        return false;
    const std::optional<QByteArray> midi = midiData(file->read(kMaxMidiBytes));
    const std::optional<MidiTiming> timing = midi ? readMidiTiming(*midi) : std::nullopt;
    if (!timing) {
        *error = QStringLiteral("The file is not MIDI music Tarnivox can read.");
        return false;
    }
    const QString soundFont = findSoundFont();
    if (soundFont.isEmpty()) {
        *error = QStringLiteral("No General MIDI soundfont is installed (looked in /usr/share/sounds/sf2).");
        return false;
    }
    settings_ = new_fluid_settings();
    synth_ = settings_ ? new_fluid_synth(settings_) : nullptr;
    if (!synth_ || fluid_synth_sfload(synth_, QFile::encodeName(soundFont).constData(), 1) == FLUID_FAILED) {
        *error = QStringLiteral("The soundfont %1 cannot be loaded.").arg(soundFont);
        return false;
    }
    fluid_settings_getnum(settings_, "synth.sample-rate", &sampleRate_);
    midi_ = *midi;
    timing_ = *timing;
    player_ = new_fluid_player(synth_);
    if (!player_ || fluid_player_add_mem(player_, midi_.constData(), std::size_t(midi_.size())) != FLUID_OK) {
        *error = QStringLiteral("The MIDI player cannot take the file.");
        return false;
    }
    return true;
}

bool FluidSynthBackend::play()
{
    if (!player_ || fluid_player_play(player_) != FLUID_OK)
        return false;
    // A sound server first, then the sound card; none: rendered unheard.
    for (const char *name : {"pulseaudio", "alsa"}) {
        if (driver_)
            break;
        fluid_settings_setstr(settings_, "audio.driver", name);
        driver_ = new_fluid_audio_driver(settings_, synth_);
    }
    playing_ = true;
    clock_.start();
    framesRendered_ = 0;
    poll_.start();
    return true;
}

void FluidSynthBackend::stop()
{
    if (!player_)
        return;
    playing_ = false;
    poll_.stop();
    fluid_player_stop(player_);
    fluid_synth_all_notes_off(synth_, -1);
}

qint64 FluidSynthBackend::lengthMs() const { return timing_.lengthMs(); }

qint64 FluidSynthBackend::positionMs() const
{
    if (!player_)
        return 0;
    return std::min(timing_.msAt(fluid_player_get_current_tick(player_)), lengthMs());
}

// Without an audio device nothing pulls samples from the synthesizer, and
// its player only moves as samples are made: make them as time passes.
void FluidSynthBackend::renderSilently()
{
    const qint64 due = qint64(clock_.elapsed() * sampleRate_ / 1000.0);
    constexpr int kChunk = 1024;
    scratch_.resize(kChunk * 2);
    while (framesRendered_ < due) {
        const int frames = int(std::min<qint64>(kChunk, due - framesRendered_));
        fluid_synth_write_s16(synth_, frames, scratch_.data(), 0, 2, scratch_.data(), 1, 2);
        framesRendered_ += frames;
    }
}

void FluidSynthBackend::poll()
{
    if (!playing_)
        return;
    if (!driver_)
        renderSilently();
    // The player's own DONE comes late or never: the last tick is the end.
    const int tick = fluid_player_get_current_tick(player_);
    if (tick >= timing_.totalTicks || fluid_player_get_status(player_) == FLUID_PLAYER_DONE) {
        stop();
        notifyEnded();
    }
}
