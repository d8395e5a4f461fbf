#pragma once

#include "platform/media/mediabackend.h"

#include <QObject>

#include <QAudioOutput>
#include <QMediaPlayer>
#include <QTimer>
#include <memory>
#include <optional>

class QFile;
class VideoWindow;

// Sound and video through Qt Multimedia. A video shows in a window of its
// own, which closes with the file. A wave file's length comes from its own
// header; a position never passes the length; a playback whose position
// stops moving is ended by a watchdog.
class QtMediaBackend : public QObject, public MediaBackend {
    Q_OBJECT
public:
    QtMediaBackend();
    ~QtMediaBackend() override;

    void open(const QString &path, OpenedHandler opened) override;
    bool play() override;
    void stop() override;
    qint64 lengthMs() const override;
    qint64 positionMs() const override;
    void setWindowOwner(std::function<QWindow *()> owner) override { owner_ = std::move(owner); }

    static constexpr int kOpenTimeoutMs = 10000;
    static constexpr int kStalledMs = 5000;

private:
    void statusChanged(QMediaPlayer::MediaStatus status);
    void finishOpen(bool ok);
    void watch();

    QMediaPlayer player_;
    QAudioOutput audio_;
    std::unique_ptr<QFile> file_;
    std::unique_ptr<VideoWindow> video_;
    std::function<QWindow *()> owner_;
    std::optional<qint64> headerLength_;
    OpenedHandler opened_;
    QTimer openTimeout_;
    bool playing_ = false;
    QTimer watchdog_;
    qint64 lastPosition_ = -1;
    int stalledFor_ = 0;
};
