#include "platform/pictures/picturedecoder.h"

#include "core/pictureformat.h"
#include "core/wmfframe.h"
#include "platform/pictures/jpegdecoder.h"
#include "platform/pictures/metafilerenderer.h"
#include "platform/pictures/rasterdecoder.h"


Picture decodePicture(const QByteArray &bytes, const PictureRequest &request)
{
    Picture picture;
    if (const std::optional<QSize> declared = declaredPictureSize(bytes); 
        declared && qint64(declared->width()) * declared->height() > kMaxPicturePixels) {
        picture.error = QStringLiteral("The picture is too large (%1 x %2 pixels).").arg(declared->width()).arg(declared->height());
        return picture;
    }
    switch (detectPictureFormat(bytes)) {
    case PictureFormat::Jpeg: picture = decodeJpeg(bytes, request); break;
    case PictureFormat::Bmp: picture = decodeRaster(bytes, "bmp"); break;
    case PictureFormat::PackedDib:
        if (auto bmp = packedDibAsBmp(bytes))
            picture = decodeRaster(*bmp, "bmp");
        else
            picture.error = QStringLiteral("The bitmap's header is damaged.");
        break;
    case PictureFormat::Gif: picture = decodeRaster(bytes, "gif"); break;
    case PictureFormat::Icon:
    case PictureFormat::Cursor: picture = decodeIcon(bytes); break;
    case PictureFormat::Wmf:
    case PictureFormat::PlaceableWmf: picture = renderMetafile(bytes, request, false); break;
    case PictureFormat::Emf: picture = renderMetafile(bytes, request, true); break;
    case PictureFormat::Unknown: picture.error = QStringLiteral("This is not a picture Tarnivox can read."); break;
    }
    if (!picture.ok)
        return picture;
    if (picture.naturalTwips.isEmpty())
        picture.naturalTwips = QSizeF(picture.naturalPixels) * request.twipsPerPixel;
    // Decoders come close to the target (a JPEG within its DCT scaling); the
    // last step to the exact size is a smooth one.
    const QSize target = request.targetPixels;
    if (!target.isEmpty() && picture.image.size() != target) {
        picture.image = picture.image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        for (QImage &frame : picture.frames)
            frame = frame.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    return picture;
}

Picture probePicture(const QByteArray &bytes, const PictureRequest &request)
{
    Picture info;
    std::optional<QSize> pixels;
    std::optional<QSizeF> twips;
    switch (detectPictureFormat(bytes)) {
    case PictureFormat::Jpeg: pixels = jpegNaturalSize(bytes); break;
    case PictureFormat::Bmp:
    case PictureFormat::PackedDib:
    case PictureFormat::Gif: pixels = declaredPictureSize(bytes); break;
    case PictureFormat::Icon:
    case PictureFormat::Cursor: pixels = largestIconSize(bytes); break;
    case PictureFormat::PlaceableWmf:
    case PictureFormat::Emf: twips = metafileHeaderTwips(bytes); break;
    case PictureFormat::Wmf:
        if (const std::optional<WmfFrame> frame = wmfFrame(bytes)) {
            twips = frame->twips;
        } else {
            // Only drawing tells the size of a metafile that sets no window;
            // a one-pixel drawing tells it as well and costs least.
            PictureRequest sizeOnly = request;
            sizeOnly.targetPixels = QSize(1, 1);
            info = decodePicture(bytes, sizeOnly);
            info.image = QImage();
            return info;
        }
        break;
    case PictureFormat::Unknown: info.error = QStringLiteral("This is not a picture Tarnivox can read."); return info;
    }
    if (twips && !twips->isEmpty()) {
        info.naturalTwips = *twips;
        info.naturalPixels = (*twips / request.twipsPerPixel).toSize();
    } else if (pixels && !pixels->isEmpty()) {
        if (qint64(pixels->width()) * pixels->height() > kMaxPicturePixels) {
            info.error = QStringLiteral("The picture is too large (%1 x %2 pixels).").arg(pixels->width()).arg(pixels->height());
            return info;
        }
        info.naturalPixels = *pixels;
        info.naturalTwips = QSizeF(*pixels) * request.twipsPerPixel;
    } else {
        info.error = QStringLiteral("The picture's header is damaged.");
        return info;
    }
    info.ok = true;
    return info;
}
