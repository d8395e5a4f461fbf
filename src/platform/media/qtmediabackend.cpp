#include "platform/media/qtmediabackend.h"

#include "core/nativepath.h"
#include "core/wavfile.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QUrl>
#include <QVideoWidget>

namespace {
constexpr int kWatchMs = 500;
}

QtMediaBackend::QtMediaBackend()
{
    player_.setAudioOutput(&audio_);
    connect(&player_, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
        if (status == QMediaPlayer::EndOfMedia && playing_) {
            playing_ = false;
            watchdog_.stop();
            notifyEnded();
        }
    });
    watchdog_.setInterval(kWatchMs);
    connect(&watchdog_, &QTimer::timeout, this, &QtMediaBackend::watch);
}

QtMediaBackend::~QtMediaBackend()
{
    player_.stop();
    if (video_)
        video_->close();
}

bool QtMediaBackend::open(const QString &path, QString *error)
{
    file_ = nativepath::open(path, QIODevice::ReadOnly, error);
    if (!file_)
        return false;
    headerLength_ = wavLengthMs(file_->peek(64 * 1024));
    // A name that is not valid UTF-8 cannot travel in a URL: the open file goes instead.
    if (nativepath::toNative(path) == path.toUtf8())
        player_.setSource(QUrl::fromLocalFile(path));
    else
        player_.setSourceDevice(file_.get(), QUrl::fromLocalFile(nativepath::displayName(path)));

    QEventLoop loop;
    QTimer timeout;
    timeout.setSingleShot(true);
    const auto settled = [this] {
        const QMediaPlayer::MediaStatus s = player_.mediaStatus();
        return s == QMediaPlayer::LoadedMedia || s == QMediaPlayer::BufferedMedia || s == QMediaPlayer::InvalidMedia
               || player_.error() != QMediaPlayer::NoError;
    };
    connect(&player_, &QMediaPlayer::mediaStatusChanged, &loop, [&] {
        if (settled())
            loop.quit();
    });
    connect(&player_, &QMediaPlayer::errorOccurred, &loop, &QEventLoop::quit);
    connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
    if (!settled()) {
        timeout.start(kOpenTimeoutMs);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    if (player_.error() != QMediaPlayer::NoError || player_.mediaStatus() == QMediaPlayer::InvalidMedia
        || !settled()) {
        *error = player_.errorString().isEmpty() ? QStringLiteral("No device plays this file.") : player_.errorString();
        player_.setSource(QUrl());
        return false;
    }
    if (player_.hasVideo()) {
        video_ = std::make_unique<QVideoWidget>();
        video_->setWindowTitle(QFileInfo(nativepath::displayName(path)).fileName());
        video_->resize(320, 240);
        player_.setVideoOutput(video_.get());
    }
    return true;
}

bool QtMediaBackend::play()
{
    if (player_.source().isEmpty() && !player_.sourceDevice())
        return false;
    if (video_)
        video_->show();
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
