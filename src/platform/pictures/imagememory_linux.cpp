#include "platform/pictures/imagememory.h"

#include <cstdint>
#include <sys/mman.h>
#include <unistd.h>

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23  // Linux 5.14; older headers lack it
#endif

namespace {

// Below this an image comes from the allocator as any other.
constexpr std::size_t kMappedFrom = std::size_t(4) << 20;

struct Mapping {
    void *address;
    std::size_t length;
};

}  // namespace

QImage allocateImage(const QSize &size, QImage::Format format, ImagePages pages)
{
    const int depth = QImage::toPixelFormat(format).bitsPerPixel();
    const qsizetype bytesPerLine = ((qsizetype(size.width()) * depth + 31) / 32) * 4;
    const std::size_t bytes = std::size_t(bytesPerLine) * std::size_t(size.height());
    if (size.isEmpty() || bytes < kMappedFrom)
        return QImage(size, format);
    // Mapped with its pages brought in by the kernel in one go, now or by
    // the fillers: a 24-megapixel photo's 96 MB would otherwise take 24,000
    // page faults while the decoder writes its rows (34 ms against 29 ms for
    // the same pages brought in whole, 15 ms by two threads). Not in huge
    // pages: asked for them (MADV_HUGEPAGE), the kernel compacts memory to
    // find them while the decoder waits, and the same decode took 200-290 ms
    // instead of 92.
    const int populate = pages == ImagePages::WhenMade ? MAP_POPULATE : 0;
    void *address = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | populate, -1, 0);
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

void bringInPages(uchar *bytes, qsizetype length)
{
    // Whole pages inside the range only: a page shared with a neighbouring
    // part is brought in by its first write.
    static const auto page = std::uintptr_t(::sysconf(_SC_PAGESIZE));
    const auto from = (reinterpret_cast<std::uintptr_t>(bytes) + page - 1) / page * page;
    const auto to = (reinterpret_cast<std::uintptr_t>(bytes) + std::uintptr_t(length)) / page * page;
    // An older kernel refuses the advice, and the pages come as they are
    // written.
    if (to > from)
        ::madvise(reinterpret_cast<void *>(from), to - from, MADV_POPULATE_WRITE);
}
