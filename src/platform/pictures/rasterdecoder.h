#pragma once

#include "core/ports/pictureloader.h"

#include <QByteArray>
#include <optional>

// Bitmaps through Qt's readers and GIFs through giflib, within the picture
// budget, at the target size (empty: their own). An animated GIF gives its
// first frame and a stream of the rest, composed at about the size shown.
Picture decodeRaster(const QByteArray &bytes, const char *format, const QSize &target);

// A bitmap read as it streams from a device (a file): its bytes are never
// all held at once.
Picture decodeBitmapFrom(class QIODevice *device, const QSize &target);

// Icons and cursors: the largest image the file holds.
Picture decodeIcon(const QByteArray &bytes, const QSize &target);

// The size of the image an icon or cursor file shows: its largest.
std::optional<QSize> largestIconSize(const QByteArray &bytes);
