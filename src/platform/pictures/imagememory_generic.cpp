/*
 * Leaves image memory to Qt, whatever page mode is asked.
 */
#include "platform/pictures/imagememory.h"

// Null when the size is empty or allocation fails.
QImage allocateImage(const QSize &size, QImage::Format format, ImagePages) { return QImage(size, format); }

void bringInPages(uchar *, qsizetype) {}
