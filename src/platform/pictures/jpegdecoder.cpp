#include "platform/pictures/jpegdecoder.h"

#include "core/pictureformat.h"
#include "platform/pictures/imagememory.h"

#include <QBuffer>
#include <QImageReader>
#include <turbojpeg.h>

namespace {

struct Decompressor {
    tjhandle handle = tjInitDecompress();
    ~Decompressor()
    {
        if (handle)
            tjDestroy(handle);
    }
};

// The EXIF orientation, read by Qt's JPEG handler from the header alone.
QImageIOHandler::Transformations orientationOf(const QByteArray &bytes)
{
    QByteArray copy = bytes;  // shares the data; QBuffer wants a non-const array
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "jpeg");
    return reader.transformation();
}

bool swapsAxes(QImageIOHandler::Transformations t) { return t & QImageIOHandler::TransformationRotate90; }

// The smallest DCT scaling whose result still covers the target.
tjscalingfactor scalingFor(const QSize &stored, const QSize &target)
{
    tjscalingfactor best{1, 1};
    if (target.isEmpty())
        return best;
    int count = 0;
    const tjscalingfactor *factors = tjGetScalingFactors(&count);
    for (int i = 0; i < count; ++i) {
        const tjscalingfactor f = factors[i];
        const bool covers = TJSCALED(stored.width(), f) >= target.width() && TJSCALED(stored.height(), f) >= target.height();
        if (covers && TJSCALED(stored.width(), f) < TJSCALED(stored.width(), best))
            best = f;
    }
    return best;
}

// Mirror and flip first, then a quarter turn clockwise: the order the
// orientation flags are defined in.
QImage oriented(const QImage &image, QImageIOHandler::Transformations t)
{
    if (t == QImageIOHandler::TransformationNone)
        return image;
    QImage out = image.mirrored(t & QImageIOHandler::TransformationMirror, t & QImageIOHandler::TransformationFlip);
    if (swapsAxes(t))
        out = out.transformed(QTransform().rotate(90));
    return out;
}

QImage fallbackWithQt(const QByteArray &bytes, const QSize &target, QString *error)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "jpeg");
    reader.setAutoTransform(true);
    if (!target.isEmpty())
        reader.setScaledSize(target);
    QImage image;
    if (!reader.read(&image))
        *error = reader.errorString();
    return image;
}

}  // namespace

Picture decodeJpeg(const QByteArray &bytes, const PictureRequest &request)
{
    Picture picture;
    Decompressor tj;
    const auto *data = reinterpret_cast<const unsigned char *>(bytes.constData());
    int width = 0, height = 0, subsampling = 0, colourspace = 0;
    if (!tj.handle || tjDecompressHeader3(tj.handle, data, bytes.size(), &width, &height, &subsampling, &colourspace) != 0) {
        picture.error = QStringLiteral("The JPEG header cannot be read: %1").arg(QString::fromUtf8(tjGetErrorStr2(tj.handle)));
        return picture;
    }
    const QSize stored(width, height);
    if (!withinPixelLimit(stored)) {
        picture.error = QStringLiteral("The picture is too large (%1 x %2 pixels).").arg(width).arg(height);
        return picture;
    }
    const QImageIOHandler::Transformations orientation = orientationOf(bytes);
    picture.naturalPixels = swapsAxes(orientation) ? stored.transposed() : stored;
    // The target is for the picture as shown; the decoder sees it as stored.
    const QSize target = swapsAxes(orientation) ? request.targetPixels.transposed() : request.targetPixels;

    QImage image;
    if (colourspace == TJCS_CMYK || colourspace == TJCS_YCCK) {
        QString error;
        image = fallbackWithQt(bytes, request.targetPixels, &error);  // Qt applies the orientation itself
        if (image.isNull()) {
            picture.error = error;
            return picture;
        }
    } else {
        const tjscalingfactor f = scalingFor(stored, target);
        image = allocateImage(QSize(TJSCALED(width, f), TJSCALED(height, f)), QImage::Format_RGB32);
        if (image.isNull()) {
            picture.error = QStringLiteral("Not enough memory for the picture.");
            return picture;
        }
        const int rc = tjDecompress2(tj.handle, data, bytes.size(), image.bits(), image.width(),
                                     static_cast<int>(image.bytesPerLine()), image.height(), TJPF_BGRX, 0);
        // A warning (a truncated file, say) still leaves what could be decoded.
        if (rc != 0 && tjGetErrorCode(tj.handle) != TJERR_WARNING) {
            picture.error = QStringLiteral("The JPEG data is damaged: %1").arg(QString::fromUtf8(tjGetErrorStr2(tj.handle)));
            return picture;
        }
        image = oriented(image, orientation);
    }
    picture.image = image;
    picture.ok = true;
    return picture;
}

std::optional<QSize> jpegNaturalSize(const QByteArray &bytes)
{
    Decompressor tj;
    int width = 0, height = 0, subsampling = 0, colourspace = 0;
    if (!tj.handle
        || tjDecompressHeader3(tj.handle, reinterpret_cast<const unsigned char *>(bytes.constData()), bytes.size(),
                               &width, &height, &subsampling, &colourspace) != 0)
        return std::nullopt;
    const QSize stored(width, height);
    return swapsAxes(orientationOf(bytes)) ? stored.transposed() : stored;
}
