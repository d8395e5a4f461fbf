#pragma once

#include <QByteArrayView>
#include <QRectF>
#include <QSizeF>
#include <optional>

// The part of a Windows metafile's drawing surface that makes its picture,
// and its size on paper.
//
// A placeable metafile says both in its header. A plain one says nothing of
// inches: its logical units are taken as pixels of a 96 dpi screen (15
// twips), the scale Windows plays it at by default, and its frame is the
// window it sets up or, when it sets up none, the bounds of what it draws.
// The same drawing thus gets the same scale whether it sets a window or not.
//
// `logical` is the frame in the metafile's own coordinates (its extent may
// be negative: a flipped axis); `device` the same frame in the coordinates
// libwmf draws in; `twips` its size on paper.
struct WmfFrame {
    QRectF logical;
    QRectF device;
    QSizeF twips;
};

constexpr double kWmfTwipsPerUnit = 15;

// Nothing when the file is no Windows metafile, draws nothing it can
// measure, or is too damaged to say.
std::optional<WmfFrame> wmfFrame(QByteArrayView bytes);

// The bounds of what a metafile's records draw, in its logical coordinates
// (shapes, lines, polygons, pixels, bitmaps and the start of text), from
// the records in its first kWmfBoundsBytes.
constexpr qsizetype kWmfBoundsBytes = qsizetype(64) << 20;
std::optional<QRectF> wmfDrawingBounds(QByteArrayView bytes);
