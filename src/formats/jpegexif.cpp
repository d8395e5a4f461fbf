/*
 * Reads the orientation and the embedded thumbnail from a JPEG's header. readJpegExif steps over
 * segments until it finds the Exif one and hands its TIFF block to readTiff, which takes the
 * orientation from the first directory and the thumbnail's place from the second. Offsets count
 * from the start of that block. The thumbnail is a view into the caller's bytes, so those must
 * outlive it.
 */
#include "formats/jpegexif.h"

#include <cstdint>

namespace {

// TIFF numbers in the byte order the block declares.
struct Tiff {
    QByteArrayView b;
    bool little = true;

    // u16 and u32 check nothing themselves, so has() must come first. In 64 bits, the sum of two
    // 32-bit file values cannot wrap.
    bool has(qint64 at, qint64 n) const { return at >= 0 && n >= 0 && at + n <= b.size(); }
    std::uint32_t u16(qint64 at) const
    {
        const std::uint32_t x = std::uint8_t(b[at]), y = std::uint8_t(b[at + 1]);
        return little ? x | y << 8 : x << 8 | y;
    }
    std::uint32_t u32(qint64 at) const
    {
        return little ? u16(at) | u16(at + 2) << 16 : u16(at) << 16 | u16(at + 2);
    }
};

constexpr int kMaxEntries = 1000;

// The value of a SHORT or LONG tag of the directory at `ifd`.
std::optional<std::uint32_t> tagValue(const Tiff &t, qint64 ifd, std::uint32_t tag)
{
    if (!t.has(ifd, 2))
        return std::nullopt;
    const int count = int(t.u16(ifd));
    for (int i = 0; i < count && i < kMaxEntries; ++i) {
        // Entries of 12 bytes follow a two-byte count, each with its tag at 0, type at 2 and value
        // at 8.
        const qint64 at = ifd + 2 + 12 * qint64(i);
        if (!t.has(at, 12))
            return std::nullopt;
        if (t.u16(at) != tag)
            continue;
        const std::uint32_t type = t.u16(at + 2);
        // A SHORT fills the first two value bytes in either byte order; read as four big-endian
        // bytes, a 6 would come out as 0x60000.
        if (type == 3)
            return t.u16(at + 8);
        if (type == 4)
            return t.u32(at + 8);
        return std::nullopt;
    }
    return std::nullopt;
}

std::optional<qint64> nextDirectory(const Tiff &t, qint64 ifd)
{
    if (!t.has(ifd, 2))
        return std::nullopt;
    // The link follows the last entry, so the full count is used here, not one capped at
    // kMaxEntries.
    const qint64 link = ifd + 2 + 12 * qint64(t.u16(ifd));
    if (!t.has(link, 4))
        return std::nullopt;
    const qint64 next = t.u32(link);
    return next > 0 ? std::optional<qint64>(next) : std::nullopt;
}

JpegExif readTiff(QByteArrayView block)
{
    JpegExif exif;
    Tiff t{block};
    if (block.size() < 8)
        return exif;
    if (block[0] == 'M' && block[1] == 'M')
        t.little = false;
    else if (!(block[0] == 'I' && block[1] == 'I'))
        return exif;
    const qint64 first = t.u32(4);
    if (const auto o = tagValue(t, first, 0x0112); o && *o >= 1 && *o <= 8)
        exif.orientation = int(*o);
    const std::optional<qint64> second = nextDirectory(t, first);
    // A link back to the first directory would pass off the main picture's tags as the
    // thumbnail's.
    if (!second || *second == first)
        return exif;
    const auto offset = tagValue(t, *second, 0x0201);  // JPEGInterchangeFormat
    const auto length = tagValue(t, *second, 0x0202);  // and its length
    if (offset && length && *length > 4 && t.has(*offset, *length)) {
        const QByteArrayView thumb = block.sliced(*offset, *length);
        if (std::uint8_t(thumb[0]) == 0xFF && std::uint8_t(thumb[1]) == 0xD8)
            exif.thumbnail = thumb;
    }
    return exif;
}

}  // namespace

JpegExif readJpegExif(QByteArrayView b)
{
    // Segments from the start of image up to the first scan; EXIF is in APP1.
    if (b.size() < 4 || std::uint8_t(b[0]) != 0xFF || std::uint8_t(b[1]) != 0xD8)
        return {};
    qint64 at = 2;
    while (at + 4 <= b.size()) {
        if (std::uint8_t(b[at]) != 0xFF)
            return {};
        const std::uint8_t marker = std::uint8_t(b[at + 1]);
        if (marker == 0xFF) {  // fill byte
            ++at;
            continue;
        }
        if (marker == 0xDA || marker == 0xD9)
            return {};
        const qint64 length = std::uint8_t(b[at + 2]) << 8 | std::uint8_t(b[at + 3]);
        // The length counts its own two bytes but not the marker: 16 means 14 bytes of body and a
        // next segment 18 bytes on.
        if (length < 2 || at + 2 + length > b.size())
            return {};
        const QByteArrayView body = b.sliced(at + 4, length - 2);
        // The explicit 6 keeps both zero bytes in the comparison. APP1 segments with another
        // signature, such as XMP, are passed over.
        if (marker == 0xE1 && body.size() >= 6 && body.first(6) == QByteArrayView("Exif\0\0", 6))
            return readTiff(body.sliced(6));
        at += 2 + length;
    }
    return {};
}
