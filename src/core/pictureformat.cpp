/*
 * Recognises a picture's format from its leading bytes, then reads sizes from the header or
 * rewrites it for a decoder. Most functions call detectPictureFormat() first and rely on the
 * length it has proved, adding a check of their own where they read further. They work on the
 * caller's bytes without changing them; the two that return data build a new array.
 */
#include "core/pictureformat.h"

#include "core/bytes.h"

#include <cstdint>
#include <cstdlib>

namespace {

using namespace bytes;

// |v| that cannot overflow.
int magnitude(std::int32_t v) { return v == INT32_MIN ? INT32_MAX : std::abs(v); }

bool isInfoHeaderSize(std::uint32_t size) { return size == 40 || size == 52 || size == 56 || size == 108 || size == 124; }

// A packed DIB has no signature, so a known header size, one plane and a usual bit depth together
// have to identify it. The 40 bytes tested first cover the fields read here and by the callers.
bool looksLikePackedDib(QByteArrayView b)
{
    if (b.size() < 40 || !isInfoHeaderSize(u32(b, 0)))
        return false;
    const std::uint16_t planes = u16(b, 12);
    const std::uint16_t bits = u16(b, 14);
    return planes == 1 && (bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32);
}

bool looksLikePlainWmf(QByteArrayView b)
{
    if (b.size() < 18)
        return false;
    const std::uint16_t type = u16(b, 0);
    const std::uint16_t headerWords = u16(b, 2);
    const std::uint16_t version = u16(b, 4);
    // The header's own length is 9 words, the 18 bytes required above.
    return (type == 1 || type == 2) && headerWords == 9 && (version == 0x0100 || version == 0x0300);
}

bool looksLikeIconDirectory(QByteArrayView b, std::uint16_t type)
{
    if (b.size() < 22 || u16(b, 0) != 0 || u16(b, 2) != type)
        return false;
    const std::uint16_t count = u16(b, 4);
    return count > 0 && b.size() >= 6 + 16 * qsizetype(1);
}

}  // namespace

// The order runs from firm signatures to mere plausibility, so the formats without a signature are
// tried last. "BM" alone is too weak, as text can start with it, so the info header's size must
// fit too.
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
    // The product is taken in 64 bits, where two int sides cannot overflow.
    return size.width() > 0 && size.height() > 0 && qint64(size.width()) * size.height() <= kMaxPicturePixels;
}

std::optional<QSize> declaredPictureSize(QByteArrayView b)
{
    switch (detectPictureFormat(b)) {
    case PictureFormat::Bmp:
        // Detection proves only 18 bytes, but the height ends at byte 26. Width and height are
        // signed, and a negative height marks rows stored from the top, hence the magnitude.
        if (b.size() < 26)
            return std::nullopt;
        return QSize(magnitude(s32(b, 18)), magnitude(s32(b, 22)));
    case PictureFormat::PackedDib: return QSize(magnitude(s32(b, 4)), magnitude(s32(b, 8)));
    case PictureFormat::Gif:
        if (b.size() < 10)
            return std::nullopt;
        return QSize(u16(b, 6), u16(b, 8));
    default: return std::nullopt;
    }
}

bool wmfHeaderFitsFile(QByteArrayView b)
{
    const PictureFormat format = detectPictureFormat(b);
    if (format != PictureFormat::Wmf && format != PictureFormat::PlaceableWmf)
        return false;
    const qsizetype start = format == PictureFormat::PlaceableWmf ? 22 : 0;
    // The largest record is given in 16-bit words. A value of 100 means 200 bytes, so a placeable
    // file of 150 bytes, with 128 left after its 22-byte prefix, is refused.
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
    // With count and offset both zero, a renderer has no description to look up. The replacement
    // has the same length, so no later offset moves.
    safe.replace(60, 8, QByteArray(8, '\0'));  // nDescription and offDescription
    return safe;
}

std::optional<QSizeF> metafileHeaderTwips(QByteArrayView b)
{
    switch (detectPictureFormat(b)) {
    case PictureFormat::PlaceableWmf: {
        const int width = s16(b, 10) - s16(b, 6);
        const int height = s16(b, 12) - s16(b, 8);
        const std::uint16_t perInch = u16(b, 14);
        if (perInch == 0 || width == 0 || height == 0)
            return std::nullopt;
        // There are 1440 twips to an inch: 2000 units at 1000 an inch give 2880. Swapped edges
        // only change the sign, which abs() drops.
        return QSizeF(std::abs(width) * 1440.0 / perInch, std::abs(height) * 1440.0 / perInch);
    }
    case PictureFormat::Emf: {
        // rclFrame: left, top, right, bottom in 0.01 mm; 2540 of them an inch.
        const double width = double(s32(b, 32)) - s32(b, 24);
        // The subtraction is done in double because two 32-bit edges can lie further apart than an
        // int holds.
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
    const std::uint16_t bits = u16(b, 14);
    const std::uint32_t compression = u32(b, 16);
    std::uint32_t colours = u32(b, 32);
    // Zero colours at 8 bits or fewer means a full palette, 256 entries at 8 bits.
    if (colours == 0 && bits <= 8)
        colours = 1u << bits;
    if (colours > 256)
        return std::nullopt;
    std::uint32_t masks = 0;
    // Only the 40-byte header keeps its colour masks outside, between header and palette: three of
    // 4 bytes, or four for compression 6. Longer headers hold them within their own size.
    if (headerSize == 40 && (compression == 3 || compression == 6))
        masks = compression == 3 ? 12 : 16;
    // The pixels follow file header, info header, masks and palette: for 8 bits with a full
    // palette, 14 + 40 + 0 + 1024 = 1078.
    const std::uint32_t offset = 14 + headerSize + masks + colours * 4;
    QByteArray out;
    out.reserve(14 + b.size());
    out.append("BM", 2);
    const std::uint32_t fileSize = static_cast<std::uint32_t>(14 + b.size());
    for (std::uint32_t v : {fileSize, std::uint32_t(0), offset}) {
        // Each value goes out lowest byte first, whatever the machine's own order.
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
    // The loop ends at the last entry that lies wholly in the data, however many the header
    // claims.
    for (int i = 0; i < count && 6 + 16 * (i + 1) <= b.size(); ++i) {
        const qsizetype at = 6 + 16 * i;
        // A side is one byte, so 0 stands for 256. Entries of 16, 0 and 32 square pixels a side
        // give areas of 256, 65536 and 1024, and index 1 wins; on a tie the earlier entry stays.
        const int w = static_cast<unsigned char>(b[at]) ? static_cast<unsigned char>(b[at]) : 256;
        const int h = static_cast<unsigned char>(b[at + 1]) ? static_cast<unsigned char>(b[at + 1]) : 256;
        if (w * h > bestArea) {
            bestArea = w * h;
            best = i;
        }
    }
    return best;
}
