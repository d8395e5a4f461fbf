#pragma once

#include <QImage>

// A new, uninitialised image for a decoder to fill. A large image's memory is
// brought in whole when it is made, not a page fault at a time while the
// decoder writes it.
QImage allocateImage(const QSize &size, QImage::Format format);
