#pragma once

#include <QByteArrayView>
#include <QRectF>
#include <QSizeF>
#include <optional>

// The part of a Windows metafile's drawing surface that makes its picture:
// the placeable header's bounding box, or else the window the metafile sets
// up for itself. libwmf on its own crops to what is drawn, so the renderer
// hands it this frame instead. `device` is the frame in the coordinates
// libwmf draws in; `twips` its size on paper.
struct WmfFrame {
    QRectF device;
    QSizeF twips;
};

// Nothing when the file sets up no window (the renderer then falls back to
// what is drawn) or is too damaged to say.
std::optional<WmfFrame> wmfFrame(QByteArrayView bytes);
