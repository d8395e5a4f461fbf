#include "picturefixtures.h"

#include "bytewriter.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>

namespace fixtures {
namespace {

using namespace bytewriter;

QImage halves(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QPainter p(&image);
    p.fillRect(0, 0, width / 2, height, Qt::red);
    return image;
}

QByteArray encoded(const QImage &image, const char *format, int quality = -1)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, quality);
    return bytes;
}

// Packs 3-bit codes, least significant bit first, as GIF's LZW stream wants.
QByteArray packCodes(const QList<int> &codes)
{
    QByteArray out;
    quint32 acc = 0;
    int bits = 0;
    for (int code : codes) {
        acc |= quint32(code) << bits;
        bits += 3;
        while (bits >= 8) {
            out.append(char(acc & 0xFF));
            acc >>= 8;
            bits -= 8;
        }
    }
    if (bits > 0)
        out.append(char(acc & 0xFF));
    return out;
}

}  // namespace

QByteArray bmp(int width, int height) { return encoded(halves(width, height), "bmp"); }

QByteArray packedDib(int width, int height) { return bmp(width, height).mid(14); }

QByteArray jpeg(int width, int height, int quality) { return encoded(halves(width, height), "jpeg", quality); }

QByteArray jpegRotated90(int width, int height)
{
    const QByteArray plain = jpeg(width, height);
    QByteArray tiff("II*\0", 4);
    le32(tiff, 8);   // the first directory follows the header
    le16(tiff, 1);   // one entry:
    le16(tiff, 0x0112);  // Orientation
    le16(tiff, 3);       // SHORT
    le32(tiff, 1);
    le16(tiff, 6);  // 6: turn 90 degrees clockwise to show
    le16(tiff, 0);
    le32(tiff, 0);  // no next directory
    const QByteArray exif = QByteArray("Exif\0\0", 6) + tiff;
    QByteArray segment("\xFF\xE1", 2);
    segment.append(char(((exif.size() + 2) >> 8) & 0xFF));
    segment.append(char((exif.size() + 2) & 0xFF));
    segment += exif;
    return plain.left(2) + segment + plain.mid(2);
}

QByteArray gif(int width, int height, const QList<QColor> &frames, int delayCentiseconds)
{
    QByteArray out("GIF89a");
    le16(out, width);
    le16(out, height);
    out.append(char(0xF1));  // a global table of 4 colours
    out.append(char(0));
    out.append(char(0));
    for (int i = 0; i < 4; ++i) {
        const QColor c = i < frames.size() ? frames[i] : QColor(Qt::black);
        out.append(char(c.red()));
        out.append(char(c.green()));
        out.append(char(c.blue()));
    }
    if (frames.size() > 1)
        out.append(QByteArray("\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00", 19));
    for (int f = 0; f < frames.size(); ++f) {
        out.append(QByteArray("\x21\xF9\x04\x00", 4));
        le16(out, delayCentiseconds);
        out.append(QByteArray("\x00\x00", 2));
        out.append(char(0x2C));
        le16(out, 0);
        le16(out, 0);
        le16(out, width);
        le16(out, height);
        out.append(char(0));
        out.append(char(2));  // minimum code size: codes 0-3 colours, 4 clear, 5 end
        // A clear code before every pair of pixels keeps every code 3 bits wide.
        QList<int> codes;
        const int pixels = width * height;
        for (int i = 0; i < pixels; i += 2) {
            codes << 4 << (f % 4);
            if (i + 1 < pixels)
                codes << (f % 4);
        }
        codes << 5;
        const QByteArray data = packCodes(codes);
        for (qsizetype at = 0; at < data.size(); at += 255) {
            const QByteArray block = data.mid(at, 255);
            out.append(char(block.size()));
            out.append(block);
        }
        out.append(char(0));
    }
    out.append(char(0x3B));
    return out;
}

QByteArray icon(const QList<int> &sizes, bool cursor)
{
    // Qt writes one image an icon file; their images are put under one directory.
    QList<QByteArray> images;
    for (int size : sizes) {
        QImage image(size, size, QImage::Format_ARGB32);
        image.fill(size == sizes.first() ? Qt::green : Qt::red);
        images.append(encoded(image, "ico").mid(6 + 16));
    }
    QByteArray out;
    le16(out, 0);
    le16(out, cursor ? 2 : 1);
    le16(out, int(sizes.size()));
    qint64 offset = 6 + 16 * sizes.size();
    for (int i = 0; i < sizes.size(); ++i) {
        out.append(char(sizes[i] >= 256 ? 0 : sizes[i]));
        out.append(char(sizes[i] >= 256 ? 0 : sizes[i]));
        out.append(char(0));
        out.append(char(0));
        le16(out, cursor ? 0 : 1);   // planes, or the hot spot's x
        le16(out, cursor ? 0 : 32);  // bits, or the hot spot's y
        le32(out, images[i].size());
        le32(out, offset);
        offset += images[i].size();
    }
    for (const QByteArray &image : images)
        out += image;
    return out;
}

namespace {

// Appends one metafile record: its size in words, its function, its words.
void wmfRecord(QByteArray &r, int function, const QList<int> &words)
{
    le32(r, 3 + int(words.size()));
    le16(r, function);
    for (int w : words)
        le16(r, w);
}

// A placeable header for a 1000 x 500-unit box.
QByteArray placeableHeader(int unitsPerInch)
{
    QByteArray p;
    le32(p, 0x9AC6CDD7);
    le16(p, 0);
    for (int v : {0, 0, 1000, 500})  // the bounding box
        le16(p, v);
    le16(p, unitsPerInch);
    le32(p, 0);
    quint16 checksum = 0;
    for (int i = 0; i < 20; i += 2)
        checksum ^= quint16(quint8(p[i]) | quint8(p[i + 1]) << 8);
    le16(p, checksum);
    return p;
}

QByteArray wmfRecords(bool withWindow, Shape shape = Shape::Rectangle)
{
    QByteArray r;
    const auto record = [&r](int function, const QList<int> &words) { wmfRecord(r, function, words); };
    record(0x0103, {8});           // SetMapMode: anisotropic
    if (withWindow) {
        record(0x020B, {0, 0});        // SetWindowOrg
        record(0x020C, {500, 1000});   // SetWindowExt: 1000 wide, 500 high
    }
    record(0x02FC, {0, 0x00FF, 0, 0});  // CreateBrushIndirect: solid, red (COLORREF in two words), no hatch
    record(0x012D, {0});           // SelectObject: the brush
    record(0x02FA, {5, 0, 0, 0, 0});  // CreatePenIndirect: no outline, width 0, black
    record(0x012D, {1});           // SelectObject: the pen
    switch (shape) {  // bottom, right, top, left, after a rounded rectangle's corner height and width
    case Shape::Rectangle: record(0x041B, {375, 750, 125, 250}); break;
    case Shape::Ellipse: record(0x0418, {375, 750, 125, 250}); break;
    case Shape::RoundedRectangle: record(0x061C, {200, 200, 375, 750, 125, 250}); break;
    }
    record(0x0000, {});            // EOF
    return r;
}

QByteArray wmfHeader(int recordBytes, int largestRecordWords = 8)
{
    QByteArray h;
    le16(h, 1);       // in memory
    le16(h, 9);       // header words
    le16(h, 0x0300);  // version
    le32(h, (18 + recordBytes) / 2);
    le16(h, 2);  // objects
    le32(h, largestRecordWords);
    le16(h, 0);
    return h;
}

}  // namespace

QByteArray plainWmf(bool withWindow, Shape shape)
{
    const QByteArray records = wmfRecords(withWindow, shape);
    return wmfHeader(int(records.size())) + records;
}

QByteArray placeableWmf(int unitsPerInch, Shape shape)
{
    return placeableHeader(unitsPerInch) + plainWmf(true, shape);  // 1000 units an inch: 1440 x 720 twips
}

QByteArray textWmf()
{
    QByteArray records;
    const auto record = [&records](int function, const QList<int> &words) { wmfRecord(records, function, words); };
    const auto bytesAsWords = [](const QByteArray &bytes) {
        QList<int> words;
        for (qsizetype i = 0; i < bytes.size(); i += 2)
            words.append(quint8(bytes[i]) | (i + 1 < bytes.size() ? quint8(bytes[i + 1]) << 8 : 0));
        return words;
    };
    record(0x020B, {0, 0});
    record(0x020C, {500, 1000});
    // A bold Helvetica 300 units high: height, width, escapement, orientation,
    // weight, then italic .. pitch as bytes, then the face name.
    QByteArray face("Helvetica");
    face.resize(32, '\0');
    record(0x02FB, QList<int>{0xFED4, 0, 0, 0, 700} + bytesAsWords(QByteArray(8, '\0')) + bytesAsWords(face));
    record(0x012D, {0});
    record(0x0209, {0, 0});  // black text
    const QByteArray text("HHHH");
    record(0x0521, QList<int>{int(text.size())} + bytesAsWords(text) + QList<int>{100, 50});
    record(0x0000, {});
    return placeableHeader(1000) + wmfHeader(int(records.size()), 28) + records;
}

QByteArray slowWmf(int ellipses)
{
    QByteArray records;
    const auto record = [&records](int function, const QList<int> &words) { wmfRecord(records, function, words); };
    record(0x020B, {0, 0});
    record(0x020C, {500, 1000});
    for (int i = 0; i < ellipses; ++i) {
        record(0x02FC, {0, (i * 37) & 0xFF, 0x80, 0});  // a brush of its own colour
        record(0x012D, {0});
        record(0x0418, {500, 1000, 0, 0});
        record(0x01F0, {0});
    }
    record(0x0000, {});
    // 100 x 50 inches: drawn at the largest size a drawing gets.
    return placeableHeader(10) + wmfHeader(int(records.size())) + records;
}

QByteArray emf(Shape shape)
{
    QByteArray records;
    const auto record = [&records](int type, const QList<qint64> &values) {
        le32(records, type);
        le32(records, 8 + 4 * values.size());
        for (qint64 v : values)
            le32(records, v);
    };
    record(39, {1, 0, 0x000000FF, 0});  // CreateBrushIndirect: solid red
    record(37, {1});                    // SelectObject: the brush
    record(37, {0x80000008});           // SelectObject: the stock null pen
    switch (shape) {  // the box: left, top, right, bottom; a rounded one's corner after it
    case Shape::Rectangle: record(43, {24, 12, 72, 36}); break;
    case Shape::Ellipse: record(42, {24, 12, 72, 36}); break;
    case Shape::RoundedRectangle: record(44, {24, 12, 72, 36, 19, 19}); break;
    }
    record(14, {0, 16, 20});            // EOF

    QByteArray h;
    le32(h, 1);
    le32(h, 88);
    for (int v : {0, 0, 95, 47})  // bounds, device pixels
        le32(h, v);
    for (int v : {0, 0, 2540, 1270})  // frame, 0.01 mm: one inch by half an inch
        le32(h, v);
    le32(h, 0x464D4520);
    le32(h, 0x10000);
    le32(h, 88 + records.size());
    le32(h, 6);  // records, the header among them
    le16(h, 2);  // handles
    le16(h, 0);
    le32(h, 0);
    le32(h, 0);
    le32(h, 0);
    for (int v : {1024, 768, 271, 203})  // a 96 dpi screen and its millimetres
        le32(h, v);
    return h + records;
}

namespace {

// Rows of a red-over-blue picture, bottom row first as bitmaps store them,
// each padded to four bytes: `pixel` appends one pixel, red or not.
template <typename Pixel>
QByteArray redOverBlueRows(int width, int height, int bits, Pixel pixel)
{
    QByteArray rows;
    for (int y = height - 1; y >= 0; --y) {
        QByteArray row;
        quint32 acc = 0;
        int filled = 0;
        for (int x = 0; x < width; ++x) {
            if (bits >= 8) {
                pixel(row, y < height / 2);
                continue;
            }
            acc = acc << bits | ((y < height / 2) ? 1u : 0u);
            filled += bits;
            if (filled == 8) {
                row.append(char(acc));
                acc = 0;
                filled = 0;
            }
        }
        if (filled)
            row.append(char(acc << (8 - filled)));
        while (row.size() % 4)
            row.append(char(0));
        rows += row;
    }
    return rows;
}

QByteArray bitmapFile(const QByteArray &header, const QByteArray &palette, const QByteArray &rows)
{
    QByteArray out("BM");
    le32(out, 14 + header.size() + palette.size() + rows.size());
    le32(out, 0);
    le32(out, 14 + header.size() + palette.size());
    return out + header + palette + rows;
}

}  // namespace

QByteArray oneBitColourBmp(int width, int height)
{
    QByteArray header;
    le32(header, 40);
    le32(header, width);
    le32(header, height);
    le16(header, 1);
    le16(header, 1);
    for (int i = 0; i < 6; ++i)
        le32(header, i == 4 ? 2 : 0);  // two colours used
    const QByteArray palette("\xFF\x00\x00\x00" "\x00\x00\xFF\x00", 8);  // 0: blue, 1: red (blue, green, red, 0)
    return bitmapFile(header, palette, redOverBlueRows(width, height, 1, [](QByteArray &, bool) {}));
}

QByteArray os2Bmp(int headerSize, int bits, int width, int height)
{
    QByteArray header;
    le32(header, headerSize);
    if (headerSize == 12) {
        le16(header, width);
        le16(header, height);
        le16(header, 1);
        le16(header, bits);
    } else {
        le32(header, width);
        le32(header, height);
        le16(header, 1);
        le16(header, bits);
        while (header.size() < headerSize)
            header.append(char(0));
    }
    const int entry = headerSize == 12 ? 3 : 4;
    QByteArray palette;
    if (bits <= 8) {
        for (int i = 0; i < (1 << bits); ++i) {
            const QByteArray colour = i == 1 ? QByteArray("\x00\x00\xFF", 3) : QByteArray("\xFF\x00\x00", 3);
            palette += colour;
            if (entry == 4)
                palette.append(char(0));
        }
    }
    const auto pixel = [bits](QByteArray &row, bool red) {
        if (bits == 24)
            row += red ? QByteArray("\x00\x00\xFF", 3) : QByteArray("\xFF\x00\x00", 3);
        else
            row.append(char(red ? 1 : 0));
    };
    return bitmapFile(header, palette, redOverBlueRows(width, height, bits, pixel));
}

QByteArray jpegWithThumbnail(int width, int height, const QByteArray &thumbnail)
{
    return jpegWithThumbnail(jpeg(width, height), thumbnail);
}

QByteArray jpegWithThumbnail(const QByteArray &plain, const QByteArray &thumbnail)
{
    QByteArray tiff("II*\0", 4);
    le32(tiff, 8);    // the first directory follows the header
    le16(tiff, 0);    // with no entries
    le32(tiff, 14);   // the second, for the thumbnail, right after it
    le16(tiff, 2);
    le16(tiff, 0x0201);  // where the thumbnail starts
    le16(tiff, 4);
    le32(tiff, 1);
    le32(tiff, 14 + 2 + 2 * 12 + 4);
    le16(tiff, 0x0202);  // and its length
    le16(tiff, 4);
    le32(tiff, 1);
    le32(tiff, thumbnail.size());
    le32(tiff, 0);
    tiff += thumbnail;
    const QByteArray exif = QByteArray("Exif\0\0", 6) + tiff;
    QByteArray segment("\xFF\xE1", 2);
    segment.append(char(((exif.size() + 2) >> 8) & 0xFF));
    segment.append(char((exif.size() + 2) & 0xFF));
    segment += exif;
    return plain.left(2) + segment + plain.mid(2);
}

QByteArray solidJpeg(int width, int height, const QColor &colour)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return encoded(image, "jpeg", 90);
}

QByteArray bmpClaiming(int width, int height)
{
    QByteArray b = bmp(4, 4);
    QByteArray w, h;
    le32(w, width);
    le32(h, height);
    b.replace(18, 4, w);
    b.replace(22, 4, h);
    return b;
}

QByteArray jpegClaiming(int width, int height)
{
    QByteArray j = jpeg(8, 8);
    const qsizetype sof = j.indexOf(QByteArray("\xFF\xC0", 2));
    j[sof + 5] = char((height >> 8) & 0xFF);
    j[sof + 6] = char(height & 0xFF);
    j[sof + 7] = char((width >> 8) & 0xFF);
    j[sof + 8] = char(width & 0xFF);
    return j;
}

}  // namespace fixtures
