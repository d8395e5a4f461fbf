#pragma once

#include "platform/media/mediabackend.h"

#include <QObject>
#include <QSize>
#include <QTimer>
#include <memory>
#include <optional>

class QVideoSink;
class VideoWindow;
typedef struct _GstElement GstElement;
typedef struct _GstMessage GstMessage;

// Wave files through GStreamer's own playbin, as its command-line player
// plays them. Qt Multimedia puts a volume stage before the sound server,
// which turns an 8-bit wave into floating point and costs twice the
// processor time of the sound itself; the sound server sets the volume
// here. The length comes from the file's own header (GStreamer halves
// that of an ADPCM wave); a position never passes it. Stopped, the player
// lets go of the file and its sound stream, so it costs nothing; playing
// again loads the file anew and goes on from where it stopped. A playback
// whose position stops moving is ended by a watchdog.
//
// With a picture, it plays any other file the same way, sound and video: the
// video in a window of its own (VideoWindow), which shows only for a file
// with a picture and keeps the last one while stopped. The frames come to
// the window's sink as planar 4:2:0, converted for it by playbin where they
// are not, and the window paints them itself. Qt Multimedia's player cost
// 1.3-1.4 times GStreamer's own for the same video: its sink made the
// decoder copy every frame, and its sound went through a volume stage.
class PlaybinBackend : public QObject, public MediaBackend {
    Q_OBJECT
public:
    enum class Picture { None, InItsWindow };
    explicit PlaybinBackend(Picture picture = Picture::None);
    ~PlaybinBackend() override;

    void setFirstBytes(const QByteArray &bytes) override;
    void open(const QString &path, OpenedHandler opened) override;
    bool play() override;
    void stop() override;
    qint64 lengthMs() const override;
    qint64 positionMs() const override;
    void setWindowOwner(std::function<QWindow *()> owner) override { owner_ = std::move(owner); }

    static constexpr int kOpenTimeoutMs = 10000;
    static constexpr int kStalledMs = 5000;

    // From GStreamer's threads: a message of the player's, acted on later on
    // the backend's thread. Takes a reference of its own.
    void post(GstMessage *message);
    // From the video's streaming thread: a frame for the window.
    void frameDecoded(GstElement *sink, bool preroll);

private:
    enum class Phase { Closed, Opening, Paused, Stopped, Resuming, Playing };

    void handle(GstMessage *message);
    // Lets go of the messages left on the player's bus.
    void drainBus();
    void finishOpen(bool ok, const QString &error);
    void startPlaying();
    void watch();
    qint64 playerPositionMs() const;
    // Whether the player has come to rest paused, its file read up to the sound.
    bool paused() const;
    // The window and the sink its frames go to, for a file with a picture.
    void makePicture(const QString &path);
    void dropPictureIfNone();

    const Picture picture_;
    std::unique_ptr<VideoWindow> video_;
    QVideoSink *frameSink_ = nullptr;  // video_'s; read on the streaming thread while the player runs
    QSize sentSize_;                   // the streaming thread's own
    std::function<QWindow *()> owner_;

    GstElement *playbin_ = nullptr;
    Phase phase_ = Phase::Closed;
    std::optional<qint64> headerLength_;
    qint64 stoppedAt_ = 0;
    OpenedHandler opened_;
    QTimer openTimeout_;
    QTimer watchdog_;
    qint64 lastPosition_ = -1;
    int stalledFor_ = 0;
};
