/*
 * Gives images of 4 MB and more a block aligned to 2 MB and advised for huge pages, and leaves
 * smaller ones to QImage.
 */
#include "platform/pictures/imagememory.h"

#include <cstdlib>
#include <sys/mman.h>

namespace {
constexpr std::size_t kHugePage = std::size_t(2) << 20;
}

QImage allocateImage(const QSize &size, QImage::Format format)
{
    const int depth = QImage::toPixelFormat(format).bitsPerPixel();
    const qsizetype bytesPerLine = ((qsizetype(size.width()) * depth + 31) / 32) * 4;
    const std::size_t bytes = std::size_t(bytesPerLine) * std::size_t(size.height());
    if (size.isEmpty() || bytes < 2 * kHugePage)
        return QImage(size, format);
    // aligned_alloc wants a multiple of the alignment, so 5 MB becomes 6 MB; whole huge pages can
    // then back the block.
    const std::size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
    void *memory = std::aligned_alloc(kHugePage, rounded);
    if (!memory)
        return {};
    ::madvise(memory, rounded, MADV_HUGEPAGE);
    return QImage(static_cast<uchar *>(memory), size.width(), size.height(), bytesPerLine, format,
                  [](void *p) { std::free(p); }, memory);
}
