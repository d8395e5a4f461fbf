#include "platform/media/fluidsynthbackend.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>
#include <atomic>
#include <chrono>
#include <utility>

namespace {

constexpr int kPollMs = 20;
constexpr int kPeriodFrames = 1024;
constexpr int kPeriods = 4;

// One worker for every MIDI open: the first waits for the soundfont, and
// the ones after it need only a moment each.
QThreadPool &midiWorker()
{
    static QThreadPool *pool = [] {
        auto *p = new QThreadPool;  // lives as long as the program
        p->setMaxThreadCount(1);
        p->setExpiryTimeout(-1);
        return p;
    }();
    return *pool;
}

// A synthesizer is let go of on the worker: deleting one with its player
// and voices is work the window's thread does not wait for.
void letGo(std::shared_ptr<MidiSynth> midi)
{
    if (!midi)
        return;
    auto held = std::make_shared<std::shared_ptr<MidiSynth>>(std::move(midi));
    midiWorker().start([held] { held->reset(); });
}

// The program's one audio output for MIDI: a FluidSynth audio driver whose
// callback renders whichever synthesizer is to be heard now. Made at the
// first play (a sound server first, then the sound card), and ended once
// nothing has played for a while, since a driver keeps its stream and its
// thread busy even when silent. Made and ended on a worker thread of its
// own, one step after another: ending one waits for the sound server for
// over a second, and the window's thread never waits. Used on the window's
// thread; the callback runs on the driver's.
class MidiOutput {
public:
    enum class State { Closed, Opening, Open, Unavailable };

    static MidiOutput &instance()
    {
        static MidiOutput *output = new MidiOutput;  // the driver may outlive any owner
        return *output;
    }

    // From now on this synthesizer is heard (none: silence).
    void hear(std::shared_ptr<MidiSynth> midi)
    {
        heard_.store(midi);
        if (midi) {
            idle_.stop();
            if (stalled())
                dropDriver();
            if (state_ == State::Closed || state_ == State::Unavailable)
                openDriver();
        } else if (state_ == State::Open) {
            idle_.start();
        }
    }

    // Silence, if this synthesizer is the one heard.
    void release(const MidiSynth *midi)
    {
        if (heard_.load().get() == midi)
            hear(nullptr);
    }

    bool heard(const MidiSynth *midi) const { return heard_.load().get() == midi; }
    State state() const { return state_; }
    // An open driver that has asked for no sound for a while: its sound
    // server went away (ended, restarted), and it stays silent for good.
    // The next hear() makes a new one.
    bool stalled() const { return state_ == State::Open && nowMs() - lastRender_.load() > kStalledMs; }
    // Without an output while music plays, one is tried again now and then:
    // a sound server that was away (restarting) is found when it is back.
    void retryWhileUnavailable()
    {
        if (state_ == State::Unavailable && nowMs() - lastOpen_ > kStalledMs)
            openDriver();
    }

private:
    MidiOutput()
    {
        steps_.setMaxThreadCount(1);
        idle_.setSingleShot(true);
        idle_.setInterval(FluidSynthBackend::kIdleOutputMs);
        QObject::connect(&idle_, &QTimer::timeout, [this] { closeDriver(); });
    }

    static qint64 nowMs()
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }

    static int render(void *data, int len, int nfx, float *fx[], int nout, float *out[])
    {
        auto *output = static_cast<MidiOutput *>(data);
        // A running driver asks for every period (23 ms), heard or silent,
        // once its stream has started.
        output->lastRender_.store(nowMs());
        // A copy held for the call: a synthesizer let go meanwhile stays
        // whole until it is done.
        const std::shared_ptr<MidiSynth> midi = output->heard_.load();
        if (!midi)
            return FLUID_OK;  // the buffers come zeroed
        if (nfx == 0) {
            float *mixed[] = {out[0], out[nout > 1 ? 1 : 0], out[0], out[nout > 1 ? 1 : 0]};
            return fluid_synth_process(midi->synth(), len, 4, mixed, nout, out);
        }
        return fluid_synth_process(midi->synth(), len, nfx, fx, nout, out);
    }

    void openDriver()
    {
        state_ = State::Opening;
        lastOpen_ = nowMs();
        steps_.start([this] {
            if (!settings_) {
                settings_ = new_fluid_settings();
                fluid_settings_setint(settings_, "audio.period-size", kPeriodFrames);
                fluid_settings_setint(settings_, "audio.periods", kPeriods);
            }
            // Periods of 1024 frames, four buffered (93 ms): with FluidSynth's
            // 64 (1.5 ms) its thread woke 700 times a second, which cost a
            // quarter of a core. A player of files has no use for less latency.
            fluid_audio_driver_t *driver = nullptr;
            for (const char *name : {"pulseaudio", "alsa"}) {
                fluid_settings_setstr(settings_, "audio.driver", name);
                if ((driver = new_fluid_audio_driver2(settings_, render, this)))
                    break;
            }
            QMetaObject::invokeMethod(QCoreApplication::instance(), [this, driver] { opened(driver); },
                                      Qt::QueuedConnection);
        });
    }

    void opened(fluid_audio_driver_t *driver)
    {
        lastRender_.store(nowMs());  // its first period is on its way
        driver_ = driver;
        state_ = driver ? State::Open : State::Unavailable;
        if (driver && !heard_.load())
            idle_.start();
    }

    void closeDriver()
    {
        if (state_ != State::Open || heard_.load())
            return;
        dropDriver();
    }

    void dropDriver()
    {
        fluid_audio_driver_t *driver = driver_;
        driver_ = nullptr;
        state_ = State::Closed;
        steps_.start([driver] { delete_fluid_audio_driver(driver); });
    }

    std::atomic<std::shared_ptr<MidiSynth>> heard_;
    QThreadPool steps_;             // opens and ends the driver, in turn
    fluid_settings_t *settings_ = nullptr;  // the driver's; touched on steps_ only
    fluid_audio_driver_t *driver_ = nullptr;
    State state_ = State::Closed;
    QTimer idle_;
    std::atomic<qint64> lastRender_{0};  // nowMs() of the driver's last call
    qint64 lastOpen_ = 0;                // nowMs() of the last try to make one
    // Far beyond the 23 ms between calls: a new stream's first writes can
    // wait for the server over a second and a half (seen with a null sink),
    // and a sink waking from suspension takes its time too.
    static constexpr qint64 kStalledMs = 5000;
};

}  // namespace

FluidSynthBackend::FluidSynthBackend()
{
    poll_.setInterval(kPollMs);
    connect(&poll_, &QTimer::timeout, this, &FluidSynthBackend::poll);
}

FluidSynthBackend::~FluidSynthBackend()
{
    *cancelled_ = true;
    if (midi_)
        MidiOutput::instance().release(midi_.get());
    letGo(std::move(midi_));
}

void FluidSynthBackend::open(const QString &path, OpenedHandler opened)
{
    QPointer<FluidSynthBackend> self(this);
    std::shared_ptr<std::atomic<bool>> cancelled = cancelled_;
    midiWorker().start([self, cancelled, path, opened = std::move(opened)] {
        if (*cancelled)
            return;  // closed, or another file opened, before its turn came
        QString error;
        std::shared_ptr<MidiSynth> midi = MidiSynth::create(path, *cancelled, &error);
        if (*cancelled)
            return;
        // Back on the window's thread, where the backend is checked for: if
        // it has gone meanwhile, the synthesizer goes with this call.
        QMetaObject::invokeMethod(QCoreApplication::instance(), [self, midi, error, opened] {
            if (!self) {
                letGo(midi);
                return;
            }
            letGo(std::exchange(self->midi_, midi));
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
    renderedSilently_ = false;
    poll_.start();
    MidiOutput::instance().hear(midi_);
    return true;
}

void FluidSynthBackend::stop()
{
    playing_ = false;
    poll_.stop();
    if (!midi_)
        return;
    MidiOutput::instance().release(midi_.get());
    fluid_player_stop(midi_->player());
    fluid_synth_all_notes_off(midi_->synth(), -1);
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
    if (!renderedSilently_) {
        renderedSilently_ = true;  // from the moment the device was found missing
        clock_.start();
        framesRendered_ = 0;
    }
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
    MidiOutput &output = MidiOutput::instance();
    if (!output.heard(midi_.get())) {
        // Another file took the output: this one goes on, unheard.
        renderSilently();
    } else if (output.state() == MidiOutput::State::Unavailable) {
        renderSilently();
        output.retryWhileUnavailable();
    } else if (output.stalled()) {
        // Its sound server went away while it played: a new output, to the
        // server that came back (or to none: then it goes on unheard).
        output.hear(midi_);
    } else if (output.state() == MidiOutput::State::Open) {
        renderedSilently_ = false;  // heard: a later silence counts from then
    }
    // The player's own DONE comes late or never: the last tick is the end.
    fluid_player_t *player = midi_->player();
    if (fluid_player_get_current_tick(player) >= midi_->timing().totalTicks
        || fluid_player_get_status(player) == FLUID_PLAYER_DONE) {
        stop();
        notifyEnded();
    }
}
