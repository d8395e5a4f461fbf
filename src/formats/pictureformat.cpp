/*
 * Names a picture's kind from its leading bytes, then reads sizes, offsets and record lengths from
 * its header, so that a caller can refuse or adapt it before a decoder runs. Most of the public
 * functions call detectPictureFormat themselves and lean on the lengths it has checked, so a
 * change to its minimum sizes affects the reads in the others. The two bitmap kinds share one
 * header reader, at offset 14 behind a file header or at 0 without one. Nothing is kept between
 * calls, so they may come in any order; emfForRendering and packedDibAsBmp return new bytes and
 * leave the input alone.
 */
#include "formats/pictureformat.h"

#include "formats/bytes.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>

namespace {

using namespace bytes;

// |v| that cannot overflow.
int magnitude(std::int32_t v) { return v == INT32_MIN ? INT32_MAX : std::abs(v); }

// The bitmap headers: OS/2's core header (12 bytes) and its later one (16
// to 64 bytes), and Windows' (40 bytes and up).
constexpr std::uint32_t kCoreHeader = 12;
bool isInfoHeaderSize(std::uint32_t size)
{
    return size == kCoreHeader || size == 16 || size == 40 || size == 52 || size == 56 || size == 64 || size == 108
           || size == 124;
}

// Width, height, planes and bits of a header at `at`: 16-bit in the core header, 32-bit elsewhere.
struct BitmapHeader {
    std::int32_t width = 0, height = 0;
    std::uint16_t planes = 0, bits = 0;
    std::uint32_t compression = 0, colours = 0;
};
// Needs only the header's first 16 bytes (12 for the core header), so the head of a file is
// enough. Compression and colours stay 0 when the header is too short to have them or the bytes
// end first; 0 then reads as uncompressed with a default palette.
std::optional<BitmapHeader> bitmapHeader(QByteArrayView b, qsizetype at)
{
    if (b.size() < at + 4)
        return std::nullopt;
    const std::uint32_t size = u32(b, at);
    BitmapHeader h;
    if (size == kCoreHeader) {
        if (b.size() < at + 12)
            return std::nullopt;
        h.width = u16(b, at + 4);
        h.height = s16(b, at + 6);
        h.planes = u16(b, at + 8);
        h.bits = u16(b, at + 10);
        return h;
    }
    if (!isInfoHeaderSize(size) || b.size() < at + 16)
        return std::nullopt;
    h.width = s32(b, at + 4);
    h.height = s32(b, at + 8);
    h.planes = u16(b, at + 12);
    h.bits = u16(b, at + 14);
    if (size >= 20 && b.size() >= at + 20)
        h.compression = u32(b, at + 16);
    if (size >= 36 && b.size() >= at + 36)
        h.colours = u32(b, at + 32);
    return h;
}

// A bitmap without a file header has no signature. A known header size, exactly one plane and a
// usual bit depth must together identify it.
bool looksLikePackedDib(QByteArrayView b)
{
    const std::optional<BitmapHeader> h = bitmapHeader(b, 0);
    if (!h || u32(b, 0) < kCoreHeader)
        return false;
    return h->planes == 1 && (h->bits == 1 || h->bits == 4 || h->bits == 8 || h->bits == 16 || h->bits == 24 || h->bits == 32);
}

bool looksLikePlainWmf(QByteArrayView b)
{
    if (b.size() < 18)
        return false;
    const std::uint16_t type = u16(b, 0);
    const std::uint16_t headerWords = u16(b, 2);
    const std::uint16_t version = u16(b, 4);
    return (type == 1 || type == 2) && headerWords == 9 && (version == 0x0100 || version == 0x0300);
}

// 22 bytes are the 6-byte directory header and one 16-byte entry, so a match has room for at least
// one image.
bool looksLikeIconDirectory(QByteArrayView b, std::uint16_t type)
{
    if (b.size() < 22 || u16(b, 0) != 0 || u16(b, 2) != type)
        return false;
    const std::uint16_t count = u16(b, 4);
    return count > 0 && b.size() >= 6 + 16 * qsizetype(1);
}

}  // namespace

// Short signatures are backed by a second test: "BM" needs a known header size at 14, and the
// placeable key needs a plain metafile header behind its 22 bytes. The packed bitmap, which has no
// signature at all, comes last.
PictureFormat detectPictureFormat(QByteArrayView b)
{
    if (b.size() >= 3 && b[0] == '\xFF' && b[1] == '\xD8' && b[2] == '\xFF')
        return PictureFormat::Jpeg;
    if (b.size() >= 6 && (b.first(6) == "GIF87a" || b.first(6) == "GIF89a"))
        return PictureFormat::Gif;
    if (b.size() >= 18 && b[0] == 'B' && b[1] == 'M' && isInfoHeaderSize(u32(b, 14)))
        return PictureFormat::Bmp;
    if (b.size() >= 22 && u32(b, 0) == 0x9AC6CDD7u && looksLikePlainWmf(b.sliced(22)))
        return PictureFormat::PlaceableWmf;
    if (b.size() >= 44 && u32(b, 0) == 1 && b.sliced(40, 4) == " EMF")
        return PictureFormat::Emf;
    if (looksLikeIconDirectory(b, 1))
        return PictureFormat::Icon;
    if (looksLikeIconDirectory(b, 2))
        return PictureFormat::Cursor;
    if (looksLikePlainWmf(b))
        return PictureFormat::Wmf;
    if (looksLikePackedDib(b))
        return PictureFormat::PackedDib;
    return PictureFormat::Unknown;
}

bool withinPixelLimit(const QSize &size)
{
    // The product is taken in 64 bits, as 65536 x 65536 would not fit an int. The limit itself
    // passes: 16384 x 16384 is exactly 268435456 pixels.
    return size.width() > 0 && size.height() > 0 && qint64(size.width()) * size.height() <= kMaxPicturePixels;
}

std::optional<QSize> declaredPictureSize(QByteArrayView b)
{
    switch (detectPictureFormat(b)) {
    case PictureFormat::Bmp:
    case PictureFormat::PackedDib: {
        const std::optional<BitmapHeader> h = bitmapHeader(b, detectPictureFormat(b) == PictureFormat::Bmp ? 14 : 0);
        if (!h)
            return std::nullopt;
        // A negative height marks rows stored top down, so only its magnitude is a size. A zero is
        // passed on here, and withinPixelLimit refuses it.
        return QSize(magnitude(h->width), magnitude(h->height));
    }
    case PictureFormat::Gif:
        if (b.size() < 10)
            return std::nullopt;
        return QSize(u16(b, 6), u16(b, 8));
    default: return std::nullopt;
    }
}

bool bitmapDataPlausible(QByteArrayView b, qint64 fileSize)
{
    if (detectPictureFormat(b) != PictureFormat::Bmp)
        return true;
    const std::optional<BitmapHeader> h = bitmapHeader(b, 14);
    if (!h)
        return false;
    const qint64 width = magnitude(h->width), height = magnitude(h->height);
    // Bytes 10 to 13 of the file header say where the pixels start. An offset past the end leaves
    // 0 bytes available, not a negative count.
    const qint64 available = std::max<qint64>(0, (fileSize < 0 ? b.size() : fileSize) - qint64(u32(b, 10)));
    // Such a jump covers 65025 pixels in 4 bytes, about 16256 a byte, which 16384 rounds up.
    if (h->compression == 1 || h->compression == 2)  // run-length: a 4-byte jump may skip 255 x 255 pixels
        return width * height <= std::max<qint64>(available, 1) * 16384;
    if (h->compression != 0 && h->compression != 3 && h->compression != 6)
        return true;  // compressed some other way: the reader decides
    // Rows are padded to whole 4-byte units: 10 pixels of 24 bits are 240 bits, (240 + 31) / 32 =
    // 8 units, so 32 bytes.
    const qint64 rowBytes = (width * h->bits + 31) / 32 * 4;
    return rowBytes * height <= available + rowBytes;  // a last row cut short is shown
}

bool wmfHeaderFitsFile(QByteArrayView b)
{
    const PictureFormat format = detectPictureFormat(b);
    if (format != PictureFormat::Wmf && format != PictureFormat::PlaceableWmf)
        return false;
    const qsizetype start = format == PictureFormat::PlaceableWmf ? 22 : 0;
    // The header gives its largest record in 16-bit words, so 500 means 1000 bytes. Detection has
    // already made sure of 18 bytes from `start`, which covers this read.
    const qint64 maxRecordBytes = qint64(u32(b, start + 12)) * 2;
    return maxRecordBytes <= b.size() - start;
}

std::optional<QByteArray> emfForRendering(QByteArrayView b)
{
    if (detectPictureFormat(b) != PictureFormat::Emf || b.size() < 88)
        return std::nullopt;
    const std::uint32_t headerSize = u32(b, 4);
    if (headerSize < 88 || headerSize > std::uint64_t(b.size()))
        return std::nullopt;
    QByteArray safe = b.toByteArray();
    // Eight bytes replace eight, so the offset of each later record stays the same.
    safe.replace(60, 8, QByteArray(8, '\0'));  // nDescription and offDescription
    // libemf2svg takes a rounded rectangle's corner size (the width and
    // height of the ellipse that rounds it) for its radius, rounding twice
    // as much as it should: it is given half.
    qsizetype at = headerSize;
    // Walks the records after the header. A size that is under 8, not a multiple of 4 or past the
    // end stops the walk, since the next record could not be found; the bytes from there on are
    // returned as they were.
    for (int n = 0; n < 10000000 && at + 8 <= safe.size(); ++n) {
        const std::uint32_t type = u32(safe, at);
        const std::uint32_t size = u32(safe, at + 4);
        if (size < 8 || size % 4 || size > std::uint64_t(safe.size() - at))
            break;
        if (type == 44 && size >= 32) {  // EMR_ROUNDRECT: box, then corner
            for (qsizetype field : {at + 24, at + 28}) {
                // A corner of 40 by 30 becomes 20 by 15. The half is written back low byte first,
                // the order it is stored in.
                const std::int32_t half = s32(safe, field) / 2;
                for (int i = 0; i < 4; ++i)
                    safe[field + i] = char((std::uint32_t(half) >> (8 * i)) & 0xFF);
            }
        }
        at += size;
    }
    return safe;
}

std::optional<QSizeF> metafileHeaderTwips(QByteArrayView b)
{
    switch (detectPictureFormat(b)) {
    case PictureFormat::PlaceableWmf: {
        // The box is left, top, right, bottom from byte 6, and either axis may run backwards,
        // hence the absolute values below. 960 units at 96 an inch give 960 * 1440 / 96 = 14400
        // twips.
        const int width = s16(b, 10) - s16(b, 6);
        const int height = s16(b, 12) - s16(b, 8);
        const std::uint16_t perInch = u16(b, 14);
        if (perInch == 0 || width == 0 || height == 0)
            return std::nullopt;
        return QSizeF(std::abs(width) * 1440.0 / perInch, std::abs(height) * 1440.0 / perInch);
    }
    case PictureFormat::Emf: {
        // rclFrame: left, top, right, bottom in 0.01 mm; 2540 of them an inch.
        const double width = double(s32(b, 32)) - s32(b, 24);
        // Subtracting as doubles keeps two far-apart 32-bit edges from overflowing. A frame 21000
        // units wide (210 mm) comes to about 11906 twips.
        const double height = double(s32(b, 36)) - s32(b, 28);
        if (width == 0 || height == 0)
            return std::nullopt;
        return QSizeF(std::abs(width) * 1440.0 / 2540.0, std::abs(height) * 1440.0 / 2540.0);
    }
    default:
        return std::nullopt;
    }
}

std::optional<QByteArray> packedDibAsBmp(QByteArrayView b)
{
    if (!looksLikePackedDib(b))
        return std::nullopt;
    const std::uint32_t headerSize = u32(b, 0);
    // The optional surely holds a value, because looksLikePackedDib has just read the same header.
    const BitmapHeader h = *bitmapHeader(b, 0);
    std::uint32_t colours = h.colours;
    // A count of 0 stands for the full palette at up to 8 bits: 256 colours at 8 bits, 2 at 1 bit.
    // Above 8 bits it means no palette.
    if (colours == 0 && h.bits <= 8)
        colours = 1u << h.bits;
    if (colours > 256)
        return std::nullopt;
    std::uint32_t masks = 0;
    // Only the 40-byte header has its colour masks behind it, three or four of 4 bytes each, and
    // they push the pixels further back. The longer Windows headers hold the masks inside
    // themselves.
    if (headerSize == 40 && (h.compression == 3 || h.compression == 6))
        masks = h.compression == 3 ? 12 : 16;
    // The core header's palette has three bytes a colour, the others four.
    const std::uint32_t entryBytes = headerSize == kCoreHeader ? 3 : 4;
    // For a 40-byte header with 256 colours and no masks this is 14 + 40 + 0 + 1024 = 1078.
    const std::uint32_t offset = 14 + headerSize + masks + colours * entryBytes;
    QByteArray out;
    out.reserve(14 + b.size());
    out.append("BM", 2);
    const std::uint32_t fileSize = static_cast<std::uint32_t>(14 + b.size());
    // File size, reserved zeros and pixel offset, low byte first, complete the 14 bytes begun by
    // "BM".
    for (std::uint32_t v : {fileSize, std::uint32_t(0), offset}) {
        for (int shift = 0; shift < 32; shift += 8)
            out.append(char((v >> shift) & 0xFF));
    }
    out.append(b.data(), b.size());
    return out;
}

std::optional<int> largestIconEntry(QByteArrayView b)
{
    if (b.size() < 6)
        return std::nullopt;
    const int count = u16(b, 4);
    std::optional<int> best;
    int bestArea = -1;
    // Stops at the first entry that is not whole in the data, whatever the count says. With no
    // whole entry the result stays empty.
    for (int i = 0; i < count && 6 + 16 * (i + 1) <= b.size(); ++i) {
        const qsizetype at = 6 + 16 * i;
        // The cast matters where char is signed: a width of 200 would otherwise come out negative.
        const int w = static_cast<unsigned char>(b[at]) ? static_cast<unsigned char>(b[at]) : 256;
        const int h = static_cast<unsigned char>(b[at + 1]) ? static_cast<unsigned char>(b[at + 1]) : 256;
        if (w * h > bestArea) {
            bestArea = w * h;
            best = i;
        }
    }
    return best;
}
