#pragma once

#include <QImage>
#include <QRect>
#include <QSize>

class QVideoFrame;

// A video frame as a picture of the given size, for painting. The YUV
// layouts decoders give are converted (and scaled) by libyuv's vector code;
// Qt's own conversion, plain C, cost more than the whole decoder. Anything
// else goes through Qt. A null picture for a frame that cannot be read.
QImage videoPicture(const QVideoFrame &frame, QSize size);
// The same into `picture`, whose pixels are written over in place when it
// has that size already (a frame after frame of one video, with no page of
// memory to map and clear again); `scratch` holds the frame at its own size
// when it is scaled. False, with `picture` null, for a frame that cannot be read.
bool videoPicture(const QVideoFrame &frame, QSize size, QImage &picture, QImage &scratch);
// The frame drawn straight into `target` (32 bits a pixel) at `at`, scaled
// to its size through `scratch`: no picture in between to copy again. False,
// and nothing drawn, for a layout converted elsewhere or a target it cannot
// write into; then videoPicture() and a painter draw it.
bool drawVideoFrame(const QVideoFrame &frame, QImage &target, const QRect &at, QImage &scratch);
