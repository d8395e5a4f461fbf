#include "platform/media/fluidsynthbackend.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>

namespace {

constexpr int kPollMs = 20;
constexpr int kPeriodFrames = 1024;
constexpr int kPeriods = 4;

QThreadPool *newPool(int threads, bool keepThreads = false)
{
    auto *pool = new QThreadPool;  // lives as long as the program
    pool->setMaxThreadCount(threads);
    if (keepThreads)
        pool->setExpiryTimeout(-1);
    return pool;
}

// One worker for every MIDI open: the first waits for the soundfont, and
// the ones after it need only a moment each.
QThreadPool &midiWorker()
{
    static QThreadPool *pool = newPool(1, true);
    return *pool;
}

// Audio drivers: made one at a time, each deleted on a thread of its own
// (that waits), with the synthesizer they play kept until they are gone.
QThreadPool &driverOpener()
{
    static QThreadPool *pool = newPool(1);
    return *pool;
}

QThreadPool &driverCloser()
{
    static QThreadPool *pool = newPool(16);
    return *pool;
}

void closeDriver(fluid_audio_driver_t *driver, std::shared_ptr<MidiSynth> midi)
{
    driverCloser().start([driver, midi] { delete_fluid_audio_driver(driver); });
}

}  // namespace

FluidSynthBackend::FluidSynthBackend()
{
    poll_.setInterval(kPollMs);
    connect(&poll_, &QTimer::timeout, this, &FluidSynthBackend::poll);
}

FluidSynthBackend::~FluidSynthBackend()
{
    *cancelled_ = true;
    releaseDriver();
}

void FluidSynthBackend::open(const QString &path, OpenedHandler opened)
{
    QPointer<FluidSynthBackend> self(this);
    std::shared_ptr<std::atomic<bool>> cancelled = cancelled_;
    midiWorker().start([self, cancelled, path, opened = std::move(opened)] {
        QString error;
        std::shared_ptr<MidiSynth> midi = MidiSynth::create(path, *cancelled, &error);
        if (*cancelled)
            return;
        // Back on the window's thread, where the backend is checked for: if
        // it has gone meanwhile, the synthesizer goes with this call.
        QMetaObject::invokeMethod(QCoreApplication::instance(), [self, midi, error, opened] {
            if (!self)
                return;
            self->midi_ = midi;
            opened(bool(midi), error);
        }, Qt::QueuedConnection);
    });
}

bool FluidSynthBackend::play()
{
    if (!midi_ || fluid_player_play(midi_->player()) != FLUID_OK)
        return false;
    playing_ = true;
    clock_.start();
    framesRendered_ = 0;
    poll_.start();
    if (!driver_ && !driverPending_)
        requestDriver();
    return true;
}

// A sound server first, then the sound card; none: rendered unheard.
// The audio goes in periods of 1024 frames, four buffered (93 ms): with
// FluidSynth's 64 (1.5 ms), its thread woke 700 times a second, which cost
// a quarter of a core, and a fresh PulseAudio started such a stream only
// after one to two seconds. A player of files has no use for less latency.
void FluidSynthBackend::requestDriver()
{
    driverPending_ = true;
    QPointer<FluidSynthBackend> self(this);
    std::shared_ptr<MidiSynth> midi = midi_;
    driverOpener().start([self, midi] {
        fluid_settings_setint(midi->settings(), "audio.period-size", kPeriodFrames);
        fluid_settings_setint(midi->settings(), "audio.periods", kPeriods);
        fluid_audio_driver_t *driver = nullptr;
        for (const char *name : {"pulseaudio", "alsa"}) {
            fluid_settings_setstr(midi->settings(), "audio.driver", name);
            if ((driver = new_fluid_audio_driver(midi->settings(), midi->synth())))
                break;
        }
        QMetaObject::invokeMethod(QCoreApplication::instance(), [self, midi, driver] {
            if (!self || !self->playing_ || self->midi_ != midi) {
                if (driver)
                    closeDriver(driver, midi);  // stopped or gone meanwhile
                if (self)
                    self->driverPending_ = false;
                return;
            }
            self->driverPending_ = false;
            self->driver_ = driver;
        }, Qt::QueuedConnection);
    });
}

// The audio driver keeps a stream open and its thread busy even when the
// synthesizer is silent: it goes with the playback.
void FluidSynthBackend::releaseDriver()
{
    if (driver_)
        closeDriver(driver_, midi_);
    driver_ = nullptr;
}

void FluidSynthBackend::stop()
{
    playing_ = false;
    poll_.stop();
    if (!midi_)
        return;
    fluid_player_stop(midi_->player());
    fluid_synth_all_notes_off(midi_->synth(), -1);
    releaseDriver();
}

qint64 FluidSynthBackend::lengthMs() const { return midi_ ? midi_->timing().lengthMs() : 0; }

qint64 FluidSynthBackend::positionMs() const
{
    if (!midi_)
        return 0;
    return std::min(midi_->timing().msAt(fluid_player_get_current_tick(midi_->player())), lengthMs());
}

// Without an audio device nothing pulls samples from the synthesizer, and
// its player only moves as samples are made: make them as time passes.
void FluidSynthBackend::renderSilently()
{
    const qint64 due = qint64(clock_.elapsed() * midi_->sampleRate() / 1000.0);
    constexpr int kChunk = 1024;
    scratch_.resize(kChunk * 2);
    while (framesRendered_ < due) {
        const int frames = int(std::min<qint64>(kChunk, due - framesRendered_));
        fluid_synth_write_s16(midi_->synth(), frames, scratch_.data(), 0, 2, scratch_.data(), 1, 2);
        framesRendered_ += frames;
    }
}

void FluidSynthBackend::poll()
{
    if (!playing_ || !midi_)
        return;
    if (!driver_ && !driverPending_)
        renderSilently();
    // The player's own DONE comes late or never: the last tick is the end.
    fluid_player_t *player = midi_->player();
    if (fluid_player_get_current_tick(player) >= midi_->timing().totalTicks
        || fluid_player_get_status(player) == FLUID_PLAYER_DONE) {
        stop();
        notifyEnded();
    }
}
