#pragma once

#include <QImage>

// When a large image's memory is brought in: at once, as it is made, rather
// than a page fault at a time while the decoder writes it; or later, by the
// threads that fill it, a part each (bringInPages), so that the kernel's
// work of clearing the pages is shared out as the decode is.
enum class ImagePages { WhenMade, ByFillers };

// A new, uninitialised image for a decoder to fill.
QImage allocateImage(const QSize &size, QImage::Format format, ImagePages pages = ImagePages::WhenMade);

// Brings in the memory of `length` bytes from `bytes` at once, where the
// system can (Linux 5.14 and later); elsewhere it comes as it is written.
void bringInPages(uchar *bytes, qsizetype length);
