#include "platform/media/qtmediabackend.h"

#include "fs/nativepath.h"
#include "platform/media/videowindow.h"

#include <QFileInfo>
#include <QMediaMetaData>
#include <QThreadPool>
#include <QTimer>
#include <QUrl>
#include <QVideoSink>
#include <atomic>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {
constexpr int kWatchMs = 500;

// A player let go of gives back a pipeline's worth of small blocks, freed on
// GStreamer's threads into the allocator's per-thread arenas, which keep them:
// opened and let go of a thousand times, the program's resident memory
// grew by 10-14 MB of freed memory. Once things are quiet (two seconds after
// the last player was let go of), the freed pages go back to the system, on
// a worker thread.
void returnFreedMemorySoon()
{
#if defined(__GLIBC__)
    static std::atomic<bool> queued{false};
    if (queued.exchange(true))
        return;
    QTimer::singleShot(2000, [] {
        QThreadPool::globalInstance()->start([] {
            queued = false;
            malloc_trim(0);
        });
    });
#endif
}
}  // namespace

QtMediaBackend::QtMediaBackend()
{
    player_.setAudioOutput(&audio_);
    connect(&player_, &QMediaPlayer::mediaStatusChanged, this, &QtMediaBackend::statusChanged);
    connect(&player_, &QMediaPlayer::errorOccurred, this, [this] { finishOpen(false); });
    connect(&player_, &QMediaPlayer::seekableChanged, this, [this](bool seekable) {
        if (seekable && resuming_)
            resume();
    });
    // A file that never turns seekable plays again from its start.
    resumeTimeout_.setSingleShot(true);
    resumeTimeout_.setInterval(kResumeTimeoutMs);
    connect(&resumeTimeout_, &QTimer::timeout, this, [this] {
        if (resuming_) {
            stoppedAt_ = 0;
            resume();
        }
    });
    connect(&player_, &QMediaPlayer::durationChanged, this, [this](qint64 duration) {
        if (duration > 0)
            duration_ = duration;
    });
    openTimeout_.setSingleShot(true);
    openTimeout_.setInterval(kOpenTimeoutMs);
    connect(&openTimeout_, &QTimer::timeout, this, [this] { finishOpen(false); });
    watchdog_.setInterval(kWatchMs);
    connect(&watchdog_, &QTimer::timeout, this, &QtMediaBackend::watch);
}

QtMediaBackend::~QtMediaBackend()
{
    letGoOfSource();
    player_.setVideoOutput(nullptr);
    if (video_)
        video_->withdraw();
    returnFreedMemorySoon();
}

void QtMediaBackend::open(const QString &path, OpenedHandler opened)
{
    QString error;
    file_ = nativepath::open(path, QIODevice::ReadOnly, &error);
    if (!file_) {
        // Reported as every open is: later, on this thread.
        QMetaObject::invokeMethod(this, [opened, error] { opened(false, error); }, Qt::QueuedConnection);
        return;
    }
    // A picture output attached after the media has loaded keeps playing its
    // picture when the player pauses: every file gets its window's output
    // first (wave and MIDI files have players of their own), and the window
    // shows only if there is a picture.
    video_ = std::make_unique<VideoWindow>(QFileInfo(nativepath::displayName(path)).fileName());
    video_->setOwner(owner_);
    player_.setVideoOutput(video_->videoSink());
    connect(video_.get(), &VideoWindow::closedByUser, this, [this] {
        stop();
        notifyWindowClosed();
    });
    // Queued: the sink tells of a new size with its lock held, and asking
    // it for the size there would wait for that lock forever.
    connect(
        video_->videoSink(), &QVideoSink::videoSizeChanged, this,
        [this] {
            if (video_)
                video_->fitTo(video_->videoSink()->videoSize());
        },
        Qt::QueuedConnection);
    opened_ = std::move(opened);
    openTimeout_.start();
    path_ = path;
    setSource();
}

void QtMediaBackend::setSource()
{
    // A name that is not valid UTF-8 cannot travel in a URL: the open file goes instead.
    if (nativepath::toNative(path_) == path_.toUtf8()) {
        player_.setSource(QUrl::fromLocalFile(path_));
    } else {
        file_->seek(0);
        player_.setSourceDevice(file_.get(), QUrl::fromLocalFile(nativepath::displayName(path_)));
    }
}

void QtMediaBackend::statusChanged(QMediaPlayer::MediaStatus status)
{
    switch (status) {
    case QMediaPlayer::LoadedMedia:
    case QMediaPlayer::BufferedMedia:
        // Loaded again to play on: the player takes a position only once
        // it can seek, which it can once paused.
        if (resuming_ && player_.isSeekable())
            resume();
        else if (resuming_ && status == QMediaPlayer::LoadedMedia)
            player_.pause();
        finishOpen(true);
        break;
    case QMediaPlayer::InvalidMedia:
        if (resuming_) {  // the file has changed or gone since: the playback ends
            stop();
            notifyEnded();
        }
        finishOpen(false);
        break;
    case QMediaPlayer::EndOfMedia:
        if (playing_) {
            stop();  // at the end, which the position keeps showing
            notifyEnded();
        }
        break;
    default: break;
    }
}

void QtMediaBackend::finishOpen(bool ok)
{
    if (!opened_)
        return;  // reported already
    openTimeout_.stop();
    ok = ok && player_.error() == QMediaPlayer::NoError;
    QString error;
    if (!ok) {
        error = player_.errorString().isEmpty() ? QStringLiteral("No device plays this file.") : player_.errorString();
        player_.setSource(QUrl());
        path_.clear();
    } else if (video_ && !player_.hasVideo()) {
        player_.setVideoOutput(nullptr);
        video_.reset();
    } else if (video_) {
        video_->fitTo(player_.metaData().value(QMediaMetaData::Resolution).toSize());
    }
    OpenedHandler opened = std::move(opened_);
    opened_ = nullptr;
    opened(ok, error);
}

bool QtMediaBackend::play()
{
    if (opened_ || path_.isEmpty())
        return false;
    if (video_)
        video_->present();
    playing_ = true;
    if (released_) {
        released_ = false;
        resuming_ = true;  // plays once loaded
        resumeTimeout_.start();
        if (video_)
            video_->holdPicture(true);  // not the first frame while loading
        setSource();
        return true;
    }
    if (!resuming_)
        startPlaying();
    return true;
}

void QtMediaBackend::resume()
{
    resuming_ = false;
    resumeTimeout_.stop();
    player_.setPosition(stoppedAt_);
    if (video_)
        video_->holdPicture(false);
    startPlaying();
}

void QtMediaBackend::startPlaying()
{
    lastPosition_ = -1;
    stalledFor_ = 0;
    player_.play();
    watchdog_.start();
}

void QtMediaBackend::stop()
{
    if (opened_ || path_.isEmpty())
        return;  // nothing plays before the open is done
    if (released_ && !playing_) {
        // Stopped once more (Close, Escape), its window goes: the picture it
        // stopped at covered the main window, and without a window manager
        // nothing else could close it. Played again, it comes back.
        if (video_)
            video_->withdraw();
        return;
    }
    stoppedAt_ = positionMs();
    released_ = true;
    playing_ = false;
    resuming_ = false;
    resumeTimeout_.stop();
    watchdog_.stop();
    // The picture it stopped at stays until it plays again: not replaced by
    // a frame still on its way, nor by the one the release's seek may bring.
    if (video_)
        video_->holdPicture(true);
    letGoOfSource();
    returnFreedMemorySoon();
}

void QtMediaBackend::letGoOfSource()
{
    // Qt's player waits on this thread, up to a second, for its pipeline to
    // pause before it lets go of it, and a pipeline whose sink waits for a
    // frame's time that does not come (an animated GIF played as a video)
    // takes the whole second. A seek first flushes that wait: measured, the
    // same release took 1,000 ms without it and 2 ms with it.
    player_.setPosition(0);
    player_.setSource(QUrl());
}

qint64 QtMediaBackend::lengthMs() const { return duration_; }

qint64 QtMediaBackend::positionMs() const
{
    const qint64 at = released_ || resuming_ ? stoppedAt_ : player_.position();
    return std::clamp<qint64>(at, 0, lengthMs());
}

// A playback whose position has not moved for a while has stalled: it is
// ended, as it would have been at the end of its media.
void QtMediaBackend::watch()
{
    const qint64 position = player_.position();
    stalledFor_ = position == lastPosition_ ? stalledFor_ + kWatchMs : 0;
    lastPosition_ = position;
    if (playing_ && stalledFor_ >= kStalledMs) {
        stop();
        notifyEnded();
    }
}
