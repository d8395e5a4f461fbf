#include "platform/media/qtmediabackend.h"

#include "core/nativepath.h"
#include "core/wavfile.h"
#include "platform/media/videowindow.h"

#include <QFileInfo>
#include <QMediaMetaData>
#include <QUrl>
#include <QVideoSink>

namespace {
constexpr int kWatchMs = 500;
}

QtMediaBackend::QtMediaBackend()
{
    player_.setAudioOutput(&audio_);
    connect(&player_, &QMediaPlayer::mediaStatusChanged, this, &QtMediaBackend::statusChanged);
    connect(&player_, &QMediaPlayer::errorOccurred, this, [this] { finishOpen(false); });
    openTimeout_.setSingleShot(true);
    openTimeout_.setInterval(kOpenTimeoutMs);
    connect(&openTimeout_, &QTimer::timeout, this, [this] { finishOpen(false); });
    watchdog_.setInterval(kWatchMs);
    connect(&watchdog_, &QTimer::timeout, this, &QtMediaBackend::watch);
}

QtMediaBackend::~QtMediaBackend()
{
    player_.stop();
    player_.setVideoOutput(nullptr);
    if (video_)
        video_->withdraw();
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
    headerLength_ = wavLengthMs(file_->peek(64 * 1024));
    // A picture output attached after the media has loaded keeps playing its
    // picture when the player pauses: anything but a wave file gets its
    // window's output first, and the window shows only if there is a picture.
    if (!headerLength_) {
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
    }
    opened_ = std::move(opened);
    openTimeout_.start();
    // A name that is not valid UTF-8 cannot travel in a URL: the open file goes instead.
    if (nativepath::toNative(path) == path.toUtf8())
        player_.setSource(QUrl::fromLocalFile(path));
    else
        player_.setSourceDevice(file_.get(), QUrl::fromLocalFile(nativepath::displayName(path)));
}

void QtMediaBackend::statusChanged(QMediaPlayer::MediaStatus status)
{
    switch (status) {
    case QMediaPlayer::LoadedMedia:
    case QMediaPlayer::BufferedMedia: finishOpen(true); break;
    case QMediaPlayer::InvalidMedia: finishOpen(false); break;
    case QMediaPlayer::EndOfMedia:
        if (playing_) {
            playing_ = false;
            watchdog_.stop();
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
    if (opened_ || (player_.source().isEmpty() && !player_.sourceDevice()))
        return false;
    if (video_)
        video_->present();
    playing_ = true;
    lastPosition_ = -1;
    stalledFor_ = 0;
    player_.play();
    watchdog_.start();
    return true;
}

void QtMediaBackend::stop()
{
    playing_ = false;
    watchdog_.stop();
    player_.pause();
}

qint64 QtMediaBackend::lengthMs() const { return headerLength_.value_or(player_.duration()); }

qint64 QtMediaBackend::positionMs() const { return std::clamp<qint64>(player_.position(), 0, lengthMs()); }

// A playback whose position has not moved for a while has stalled: it is
// ended, as it would have been at the end of its media.
void QtMediaBackend::watch()
{
    const qint64 position = player_.position();
    stalledFor_ = position == lastPosition_ ? stalledFor_ + kWatchMs : 0;
    lastPosition_ = position;
    if (playing_ && stalledFor_ >= kStalledMs) {
        playing_ = false;
        watchdog_.stop();
        player_.pause();
        notifyEnded();
    }
}
