#pragma once

#include <QImage>

// A new, uninitialised image for a decoder to fill. Large images are given
// memory the system can map in big pages: a photo's tens of megabytes would
// otherwise cost tens of thousands of page faults, several times the decode.
QImage allocateImage(const QSize &size, QImage::Format format);
