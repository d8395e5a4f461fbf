#pragma once

#include <QImage>
#include <QVideoFrame>
#include <QVideoSink>
#include <QWidget>
#include <functional>

// A video's own window, titled with the file's name. It opens centred over
// the window that owns it, never takes the keyboard from it, keeps above it,
// hides while its owner is hidden (shrunk to the tray), takes the video's
// size (within the screen) and tells when the user closes it. It paints the
// frames its sink receives itself, in software, at the size it shows them:
// without OpenGL, Qt's video widget converted each frame at its full size in
// plain C, and through OpenGL (a software one on most machines without a
// GPU) it cost several times more.
// When no frames come (a paused player) the last one stays.
//
// Its sink lives on a thread of its own, shared by every video window. Qt's
// GStreamer player (6.4) hands frames to the sink's thread, and while it
// stops it waits for that thread, up to 300 ms: with the sink on the window's
// thread, which is the one stopping the player, every stop of a video (its
// window closed, Close, another file played) held the window 300 ms; with the
// sink on its own thread the same stop takes under 10 ms.
class VideoWindow : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QVideoSink *videoSink READ videoSink CONSTANT)
public:
    explicit VideoWindow(const QString &title);
    ~VideoWindow() override;

    // Where the player sends its frames.
    QVideoSink *videoSink() const { return sink_; }
    void setOwner(std::function<QWindow *()> owner) { owner_ = std::move(owner); }
    // Shows the window, or brings it forward, above its owner.
    void present();
    // The size the video has; nothing happens for an empty one.
    void fitTo(QSize videoSize);
    // Hides the window without telling anyone.
    void withdraw();
    // While held, frames that come are not shown: the last picture stays.
    void holdPicture(bool held) { held_ = held; }

signals:
    void closedByUser();

protected:
    void closeEvent(QCloseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void frameArrived(const QVideoFrame &frame);
    // Follows the owner's hiding and showing; raised above it as it shows.
    void followOwner(QWindow *owner);
    // Centres the window, frame and all, over its owner's (or the screen),
    // within the screen.
    void placeOver(const QWindow *owner);
    QMargins frameMargins(const QWindow *owner) const;
    // Where the frame shows: as large as fits, in its own proportions, centred.
    QRect pictureRect() const;

    QVideoSink *sink_;   // on the sinks' thread; let go of there
    QVideoFrame frame_;  // the newest, drawn again at another size
    QImage picture_;     // frame_ as last painted
    QImage scratch_;     // frame_ at its own size, when it is shown at another
    bool pictureStale_ = false;
    bool held_ = false;
    std::function<QWindow *()> owner_;
    QWindow *followed_ = nullptr;
    bool hiddenWithOwner_ = false;
    bool withdrawing_ = false;
};
