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

// Video, and sound other than wave and MIDI files, through Qt Multimedia. A
// video shows in a window of its own, which closes with the file. A position
// never passes the length; a playback whose position
// stops moving is ended by a watchdog. Stopped, the player lets go of its
// file, so that no decoder, clock or sound stream is kept (a paused one
// kept its stream and a little of a core); the video's window keeps the
// last picture, and playing again loads the file anew and goes on from
// where it stopped.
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
    static constexpr int kResumeTimeoutMs = 3000;

private:
    void letGoOfSource();
    void statusChanged(QMediaPlayer::MediaStatus status);
    void finishOpen(bool ok);
    void watch();
    void setSource();
    void resume();
    void startPlaying();

    QMediaPlayer player_;
    QAudioOutput audio_;
    std::unique_ptr<QFile> file_;
    std::unique_ptr<VideoWindow> video_;
    std::function<QWindow *()> owner_;
    QString path_;
    qint64 duration_ = 0;  // the player's, kept while it has let go of the file
    bool released_ = false;  // stopped, the file let go of
    bool resuming_ = false;  // loading the file again, to play on
    qint64 stoppedAt_ = 0;
    QTimer resumeTimeout_;
    OpenedHandler opened_;
    QTimer openTimeout_;
    bool playing_ = false;
    QTimer watchdog_;
    qint64 lastPosition_ = -1;
    int stalledFor_ = 0;
};
