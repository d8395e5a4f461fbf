#include "platform/pictures/rasterdecoder.h"

#include "core/picturebudget.h"
#include "formats/pictureformat.h"
#include "platform/pictures/decoderconfinement.h"
#include "platform/pictures/gifdecoder.h"
#include "platform/pictures/memorybudget.h"

#include <QBuffer>
#include <QImageReader>

namespace {

QString tooLarge(const QSize &size)
{
    return QStringLiteral("The picture is too large (%1 x %2 pixels) for the memory a picture may take.")
        .arg(size.width())
        .arg(size.height());
}

// Qt's readers refuse anything over their own allocation limit (128 MB);
// ours is the picture budget, checked on the header before reading.
void allowBudget(QImageReader &reader)
{
    reader.setAllocationLimit(int(std::min<qint64>(pictureMemoryBudget() >> 20, INT_MAX)));
}

// Palette pictures become 32-bit before any scaling: Qt scales a 1-bit
// picture back into 1 bit, dithering its colours to black and white.
QImage trueColour(const QImage &image)
{
    if (image.depth() > 8)
        return image;
    return image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
}

QImage atSize(const QImage &image, const QSize &target)
{
    const QImage full = trueColour(image);
    if (target.isEmpty() || full.size() == target)
        return full;
    return full.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

Picture decodeGif(const QByteArray &bytes, const QSize &target)
{
    Picture picture;
    const std::optional<QSize> size = declaredPictureSize(bytes);
    if (!size) {  // the size against the budget is checked before, with the bitmaps'
        picture.error = QStringLiteral("The GIF header is damaged.");
        return picture;
    }
    std::shared_ptr<GifFrames> frames = GifFrames::open(bytes, target, &picture.error);
    if (!frames)
        return picture;
    if (!frames->first(&picture.image, &picture.delayMs)) {
        picture.error = QStringLiteral("The GIF data is damaged.");
        return picture;
    }
    picture.naturalPixels = *size;
    picture.ok = true;
    // A second frame makes it an animation.
    if (GifFrames::animated(bytes))
        picture.animation = frames;
    return picture;
}

// What reading a still picture holds at its peak: the pixels as read (a
// palette picture's again in 32 bits), the copy at the target size, and
// `heldBytes` already taken (the file's bytes, when they are in memory).
qint64 stillPeak(const QImageReader &reader, const QSize &size, const QSize &target, qint64 heldBytes)
{
    const QImage::Format format = reader.imageFormat();
    const int depth = format == QImage::Format_Invalid ? 32 : QImage::toPixelFormat(format).bitsPerPixel();
    const qint64 pixels = qint64(size.width()) * size.height();
    qint64 peak = heldBytes + pixels * std::max(depth, 8) / 8;
    if (depth <= 8)
        peak += picturebudget::pixelBytes(size);
    if (!target.isEmpty() && target != size)
        peak += picturebudget::pixelBytes(target);
    return peak;
}

Picture readStill(QImageReader &reader, const QSize &target, qint64 heldBytes)
{
    Picture picture;
    const QSize size = reader.size();
    if (size.isValid()
        && (!withinPixelLimit(size) || stillPeak(reader, size, target, heldBytes) > pictureMemoryBudget())) {
        picture.error = tooLarge(size);
        return picture;
    }
    allowBudget(reader);
    QImage image;
    if (!reader.read(&image)) {
        picture.error = reader.errorString();
        return picture;
    }
    picture.naturalPixels = image.size();
    picture.image = atSize(image, target);
    picture.ok = true;
    return picture;
}

}  // namespace

Picture decodeRaster(const QByteArray &bytes, const char *format, const QSize &target)
{
    if (qstrcmp(format, "gif") == 0)
        return decodeGif(bytes, target);
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    return readStill(reader, target, bytes.size());
}

Picture decodeBitmapFrom(QIODevice *device, const QSize &target)
{
    // The file is open already: the decoder thread reads it as it streams.
    return decodeConfined([&] {
        QImageReader reader(device, "bmp");
        return readStill(reader, target, 0);
    });
}

Picture decodeIcon(const QByteArray &bytes, const QSize &target)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "ico");
    if (const std::optional<int> largest = largestIconEntry(bytes); largest && *largest > 0)
        reader.jumpToImage(*largest);
    return readStill(reader, target, bytes.size());
}

std::optional<QSize> largestIconSize(const QByteArray &bytes)
{
    const std::optional<int> largest = largestIconEntry(bytes);
    if (!largest)
        return std::nullopt;
    const qsizetype at = 6 + 16 * qsizetype(*largest);
    const auto side = [&](qsizetype i) { const int v = static_cast<unsigned char>(bytes[i]); return v ? v : 256; };
    return QSize(side(at), side(at + 1));
}
