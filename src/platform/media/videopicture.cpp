#include "platform/media/videopicture.h"

#include <QVideoFrame>
#include <QVideoFrameFormat>

#include <libyuv/convert_argb.h>
#include <libyuv/scale_argb.h>

#include <cstring>

namespace {

// Picks the YUV to RGB coefficients by colour space and range. Limited range puts black at luma 16
// and white at 235, full range at 0 and 255: limited-range black read with a full-range matrix
// would come out as grey 16 instead of 0. A colour space not listed, an undefined one included, is
// taken as BT.601.
const libyuv::YuvConstants *matrixOf(const QVideoFrameFormat &format)
{
    const bool full = format.colorRange() == QVideoFrameFormat::ColorRange_Full;
    switch (format.colorSpace()) {
    case QVideoFrameFormat::ColorSpace_BT709: return full ? &libyuv::kYuvF709Constants : &libyuv::kYuvH709Constants;
    case QVideoFrameFormat::ColorSpace_BT2020: return full ? &libyuv::kYuvV2020Constants : &libyuv::kYuv2020Constants;
    case QVideoFrameFormat::ColorSpace_AdobeRgb: return &libyuv::kYuvJPEGConstants;
    default: return full ? &libyuv::kYuvJPEGConstants : &libyuv::kYuvI601Constants;
    }
}

// How many whole rows a plane of the mapped frame holds.
int rowsIn(const QVideoFrame &f, int plane)
{
    return f.bytesPerLine(plane) > 0 ? f.mappedBytes(plane) / f.bytesPerLine(plane) : 0;
}

// How many rows a chroma plane needs for `h` rows of the picture.
int chromaRowsFor(QVideoFrameFormat::PixelFormat format, int h)
{
    switch (format) {
    case QVideoFrameFormat::Format_YUV420P:
    case QVideoFrameFormat::Format_YV12:
    case QVideoFrameFormat::Format_NV12:
    case QVideoFrameFormat::Format_NV21: return (h + 1) / 2;
    default: return h;
    }
}

// The rows of the frame the conversion may read, no more than its planes
// hold: a frame of an odd height that Qt lays out itself holds a chroma row
// fewer than the picture's last row needs, and reading it would go past the
// frame's end. Such a frame is converted one row short (its last row is then
// the one above again); 0 where the planes hold less than that.
int convertibleRows(const QVideoFrame &f)
{
    const int h = f.height();
    if (rowsIn(f, 0) < h)
        return 0;
    for (int plane = 1; plane < f.planeCount(); ++plane) {
        const int held = rowsIn(f, plane);
        if (held >= chromaRowsFor(f.pixelFormat(), h))
            continue;
        if (h % 2 == 1 && h > 1 && held >= chromaRowsFor(f.pixelFormat(), h - 1))
            return h - 1;
        return 0;
    }
    return h;
}

// The first `h` rows of the mapped frame into `dst` (32 bits a pixel); false
// for a layout converted elsewhere.
bool convertRows(const QVideoFrame &f, uchar *dst, int dstStride, int h)
{
    const int w = f.width();
    const libyuv::YuvConstants *matrix = matrixOf(f.surfaceFormat());
    switch (f.pixelFormat()) {
    case QVideoFrameFormat::Format_YUV420P:
        return libyuv::I420ToARGBMatrix(f.bits(0), f.bytesPerLine(0), f.bits(1), f.bytesPerLine(1), f.bits(2),
                                        f.bytesPerLine(2), dst, dstStride, matrix, w, h) == 0;
    case QVideoFrameFormat::Format_YV12:  // the same planes, V before U
        return libyuv::I420ToARGBMatrix(f.bits(0), f.bytesPerLine(0), f.bits(2), f.bytesPerLine(2), f.bits(1),
                                        f.bytesPerLine(1), dst, dstStride, matrix, w, h) == 0;
    case QVideoFrameFormat::Format_YUV422P:
        return libyuv::I422ToARGBMatrix(f.bits(0), f.bytesPerLine(0), f.bits(1), f.bytesPerLine(1), f.bits(2),
                                        f.bytesPerLine(2), dst, dstStride, matrix, w, h) == 0;
    case QVideoFrameFormat::Format_NV12:
        return libyuv::NV12ToARGBMatrix(f.bits(0), f.bytesPerLine(0), f.bits(1), f.bytesPerLine(1), dst, dstStride,
                                        matrix, w, h) == 0;
    case QVideoFrameFormat::Format_NV21:
        return libyuv::NV21ToARGBMatrix(f.bits(0), f.bytesPerLine(0), f.bits(1), f.bytesPerLine(1), dst, dstStride,
                                        matrix, w, h) == 0;
    case QVideoFrameFormat::Format_YUYV:
        return libyuv::YUY2ToARGB(f.bits(0), f.bytesPerLine(0), dst, dstStride, w, h) == 0;
    case QVideoFrameFormat::Format_UYVY:
        return libyuv::UYVYToARGB(f.bits(0), f.bytesPerLine(0), dst, dstStride, w, h) == 0;
    default: return false;
    }
}

// The mapped frame into `dst` (the frame's size, 32 bits a pixel).
bool convert(const QVideoFrame &f, uchar *dst, int dstStride)
{
    const int rows = convertibleRows(f);
    if (rows == 0 || !convertRows(f, dst, dstStride, rows))
        return false;
    if (rows < f.height())
        std::memcpy(dst + qsizetype(rows) * dstStride, dst + qsizetype(rows - 1) * dstStride, qsizetype(f.width()) * 4);
    return true;
}

}  // namespace

namespace {

// `image` as a picture of `size` to write over: kept when it is one already
// and nothing else shares its pixels.
bool prepare(QImage &image, QSize size)
{
    if (image.size() != size || image.format() != QImage::Format_RGB32 || !image.isDetached())
        image = QImage(size, QImage::Format_RGB32);
    return !image.isNull();
}

}  // namespace

bool videoPicture(const QVideoFrame &frame, QSize size, QImage &picture, QImage &scratch)
{
    if (!frame.isValid() || frame.size().isEmpty() || size.isEmpty()) {
        picture = QImage();
        return false;
    }
    const bool scaled = frame.size() != size;
    QImage &full = scaled ? scratch : picture;
    if (!prepare(full, frame.size())) {
        picture = QImage();
        return false;
    }
    QVideoFrame mapped(frame);
    bool converted = false;
    if (mapped.map(QVideoFrame::ReadOnly)) {
        converted = convert(mapped, full.bits(), int(full.bytesPerLine()));
        mapped.unmap();
    }
    if (!converted)
        full = frame.toImage().convertToFormat(QImage::Format_RGB32);
    if (full.isNull() || full.size() != frame.size()) {
        picture = QImage();
        return false;
    }
    if (!scaled)
        return true;
    if (!prepare(picture, size)
        || libyuv::ARGBScale(full.constBits(), int(full.bytesPerLine()), full.width(), full.height(), picture.bits(),
                             int(picture.bytesPerLine()), size.width(), size.height(), libyuv::kFilterBilinear) != 0) {
        picture = QImage();
        return false;
    }
    return true;
}

bool drawVideoFrame(const QVideoFrame &frame, QImage &target, const QRect &at, QImage &scratch)
{
    const bool fourBytes = target.format() == QImage::Format_RGB32 || target.format() == QImage::Format_ARGB32
                           || target.format() == QImage::Format_ARGB32_Premultiplied;
    if (!frame.isValid() || frame.size().isEmpty() || at.isEmpty() || !fourBytes || !target.isDetached()
        || !target.rect().contains(at))
        return false;
    uchar *dst = target.bits() + qsizetype(at.y()) * target.bytesPerLine() + qsizetype(at.x()) * 4;
    const int dstStride = int(target.bytesPerLine());
    const bool scaled = frame.size() != at.size();
    if (scaled && !prepare(scratch, frame.size()))
        return false;
    QVideoFrame mapped(frame);
    if (!mapped.map(QVideoFrame::ReadOnly))
        return false;
    const bool converted = scaled ? convert(mapped, scratch.bits(), int(scratch.bytesPerLine()))
                                  : convert(mapped, dst, dstStride);
    mapped.unmap();
    if (!converted)
        return false;
    return !scaled
           || libyuv::ARGBScale(scratch.constBits(), int(scratch.bytesPerLine()), scratch.width(), scratch.height(), dst,
                                dstStride, at.width(), at.height(), libyuv::kFilterBilinear) == 0;
}

QImage videoPicture(const QVideoFrame &frame, QSize size)
{
    QImage picture;
    QImage scratch;
    videoPicture(frame, size, picture, scratch);
    return picture;
}
