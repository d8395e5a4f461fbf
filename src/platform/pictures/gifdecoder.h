#pragma once

#include "core/ports/pictureloader.h"

#include <QByteArray>
#include <QMutex>
#include <QSize>
#include <vector>

// A GIF's frames through giflib, composed at about the size they are shown
// at (twice the target at most, then smoothly scaled to it), never at the
// size of the GIF's screen: a tiny animation on a screen of 5000 x 5000
// costs a few hundred kilobytes, not 100 MB a frame. Frames are read one
// at a time as they come due; after the last comes the first again.
//
// A frame shown at the canvas's own size is handed out without a copy. The
// next is composed in the buffer of the frame before, once the window has let
// go of it, brought up to date by the rectangles changed since: a frame that
// changes a few pixels of a large canvas costs those pixels, and the shown
// frame and the next are all the animation holds.
class GifFrames : public FrameStream {
public:
    // Opens the GIF for frames at `target` (empty: the screen's own size).
    // Nothing, with the reason, when the header cannot be read.
    static std::shared_ptr<GifFrames> open(const QByteArray &bytes, const QSize &target, QString *error);
    ~GifFrames() override;

    QSize screen() const { return screen_; }
    // Reads the first frame: false when there is none.
    bool first(QImage *frame, int *delayMs);
    bool next(QImage *frame, int *delayMs) override;
    // Whether the file holds more than one frame (without decoding them).
    static bool animated(const QByteArray &bytes);

private:
    GifFrames(const QByteArray &bytes, const QSize &target);
    bool restart();
    void close();
    bool read(QImage *frame, int *delayMs);
    bool drawImage(int transparent, int *failed);
    void dispose();
    // The canvas, ready to be drawn on: never a buffer the window still shows.
    QImage &writable();
    // Records a change of the canvas (in its own pixels).
    void touched(const QRect &rect);

    QMutex mutex_;
    QByteArray bytes_;
    struct GifFileType *gif_ = nullptr;
    QSize screen_, composed_, target_;
    std::vector<int> sourceX_, sourceY_;  // the screen's point each composed pixel shows
    QImage canvas_, previous_;
    // The buffer of the frame handed out before the canvas's, and what has
    // changed on the canvas since it was that frame.
    QImage spare_;
    QRect spareStale_;
    // What the frames have drawn on the canvas since it was last all clear.
    QRect drawn_;
    // How the last frame drawn is to be disposed of before the next, and where it lay.
    int disposal_ = 0;
    QRect lastRect_;
};
