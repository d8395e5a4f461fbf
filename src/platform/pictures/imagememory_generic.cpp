/*
 * Leaves allocation to QImage, which gives a null image on failure.
 */
#include "platform/pictures/imagememory.h"

QImage allocateImage(const QSize &size, QImage::Format format) { return QImage(size, format); }
