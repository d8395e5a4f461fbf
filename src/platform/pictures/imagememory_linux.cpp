#include "platform/pictures/imagememory.h"

#include <sys/mman.h>

namespace {

// Below this an image comes from the allocator as any other.
constexpr std::size_t kMappedFrom = std::size_t(4) << 20;

struct Mapping {
    void *address;
    std::size_t length;
};

}  // namespace

QImage allocateImage(const QSize &size, QImage::Format format)
{
    const int depth = QImage::toPixelFormat(format).bitsPerPixel();
    const qsizetype bytesPerLine = ((qsizetype(size.width()) * depth + 31) / 32) * 4;
    const std::size_t bytes = std::size_t(bytesPerLine) * std::size_t(size.height());
    if (size.isEmpty() || bytes < kMappedFrom)
        return QImage(size, format);
    // Mapped with its pages brought in at once, in the kernel: a 24-megapixel
    // photo's 96 MB would otherwise take 24,000 page faults while the decoder
    // writes its rows (a tenth of the decode). Not in huge pages: asked for
    // them (MADV_HUGEPAGE), the kernel compacts memory to find them while the
    // decoder waits, and the same decode took 200-290 ms instead of 92.
    void *address = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    if (address == MAP_FAILED)
        return {};
    auto *mapping = new Mapping{address, bytes};
    return QImage(
        static_cast<uchar *>(address), size.width(), size.height(), bytesPerLine, format,
        [](void *info) {
            auto *m = static_cast<Mapping *>(info);
            ::munmap(m->address, m->length);
            delete m;
        },
        mapping);
}
