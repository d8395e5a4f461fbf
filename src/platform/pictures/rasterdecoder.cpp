#include "platform/pictures/rasterdecoder.h"

#include "core/pictureformat.h"

#include <QBuffer>
#include <QImageReader>

namespace {

// An animation's frames are bounded in number and, together, in pixels.
constexpr int kMaxFrames = 2000;

QString tooLarge(const QSize &size)
{
    return QStringLiteral("The picture is too large (%1 x %2 pixels).").arg(size.width()).arg(size.height());
}

Picture readAll(QImageReader &reader)
{
    Picture picture;
    const QSize size = reader.size();
    if (size.isValid() && !withinPixelLimit(size)) {
        picture.error = tooLarge(size);
        return picture;
    }
    QImage image;
    if (!reader.read(&image)) {
        picture.error = reader.errorString();
        return picture;
    }
    picture.naturalPixels = image.size();
    picture.image = image;
    picture.ok = true;
    if (!reader.supportsAnimation() || reader.imageCount() == 1)
        return picture;

    qint64 pixels = qint64(image.width()) * image.height();
    picture.frames.append(image);
    picture.frameDelaysMs.append(reader.nextImageDelay());
    while (picture.frames.size() < kMaxFrames && reader.canRead()) {
        QImage frame;
        if (!reader.read(&frame))
            break;  // a damaged later frame ends the animation; what came before stays
        pixels += qint64(frame.width()) * frame.height();
        if (pixels > kMaxPicturePixels)
            break;
        picture.frames.append(frame);
        picture.frameDelaysMs.append(reader.nextImageDelay());
    }
    if (picture.frames.size() == 1) {
        picture.frames.clear();
        picture.frameDelaysMs.clear();
    }
    return picture;
}

}  // namespace

Picture decodeRaster(const QByteArray &bytes, const char *format)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    return readAll(reader);
}

Picture decodeIcon(const QByteArray &bytes)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "ico");
    if (const std::optional<int> largest = largestIconEntry(bytes); largest && *largest > 0)
        reader.jumpToImage(*largest);
    Picture picture = readAll(reader);
    picture.frames.clear();  // an icon's other sizes are no animation
    picture.frameDelaysMs.clear();
    return picture;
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
