#pragma once

#include "platform/pictureloader.h"

#include <QByteArray>
#include <optional>

// Bitmaps and GIFs (every frame of an animated one) through Qt's readers.
Picture decodeRaster(const QByteArray &bytes, const char *format);

// Icons and cursors: the largest image the file holds.
Picture decodeIcon(const QByteArray &bytes);

// The size of the image an icon or cursor file shows: its largest.
std::optional<QSize> largestIconSize(const QByteArray &bytes);
