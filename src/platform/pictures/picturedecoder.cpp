#include "platform/pictures/picturedecoder.h"

#include "core/picturebudget.h"
#include "formats/pictureformat.h"
#include "formats/wmfframe.h"
#include "platform/pictures/decoderconfinement.h"
#include "platform/pictures/jpegdecoder.h"
#include "platform/pictures/memorybudget.h"
#include "platform/pictures/metafilerenderer.h"
#include "platform/pictures/rasterdecoder.h"


namespace {

// What the header of a bitmap or GIF declares, checked before anything is
// decoded: the same checks for the size probe and the decoder, so that what
// one accepts the other shows.
std::optional<QString> declaredSizeRefused(const QByteArray &bytes, qint64 fileSize = -1)
{
    const std::optional<QSize> declared = declaredPictureSize(bytes);
    // A header that gives it no pixels at all: damaged, not too large.
    if (declared && (declared->width() <= 0 || declared->height() <= 0))
        return QStringLiteral("The picture is damaged: its header gives it %1 x %2 pixels.")
            .arg(declared->width())
            .arg(declared->height());
    if (declared && qint64(declared->width()) * declared->height() > kMaxPicturePixels)
        return QStringLiteral("The picture is too large (%1 x %2 pixels).").arg(declared->width()).arg(declared->height());
    if (declared && !bitmapDataPlausible(bytes, fileSize))
        return QStringLiteral("The picture is too large (%1 x %2 pixels) for its %3 bytes of data.")
            .arg(declared->width())
            .arg(declared->height())
            .arg(fileSize < 0 ? bytes.size() : fileSize);
    // A bitmap is read whole; Qt composes a GIF's frames at its full size
    // and keeps the one before, with the frame handed on beside them.
    // A GIF's file is held whole while it plays.
    const PictureFormat format = detectPictureFormat(bytes);
    const qint64 copies = format == PictureFormat::Gif ? 3 : 1;
    const qint64 held = format == PictureFormat::Gif ? (fileSize < 0 ? bytes.size() : fileSize) : 0;
    if (declared && (format == PictureFormat::Bmp || format == PictureFormat::Gif)
        && !picturebudget::fits(*declared, (pictureMemoryBudget() - held) / copies))
        return QStringLiteral("The picture is too large (%1 x %2 pixels) for the memory a picture may take.")
            .arg(declared->width())
            .arg(declared->height());
    return std::nullopt;
}

}  // namespace

Picture decodePicture(const QByteArray &bytes, const PictureRequest &request)
{
    Picture picture;
    std::optional<QByteArray> bmp;
    if (detectPictureFormat(bytes) == PictureFormat::PackedDib)
        bmp = packedDibAsBmp(bytes);
    if (const std::optional<QString> refused = declaredSizeRefused(bmp ? *bmp : bytes)) {
        picture.error = *refused;
        return picture;
    }
    const QSize target = request.targetPixels;
    // The decoders of others' code run confined; metafiles are drawn by the
    // helper process, which confines itself.
    switch (detectPictureFormat(bytes)) {
    case PictureFormat::Jpeg: picture = decodeConfined([&] { return decodeJpeg(bytes, request); }); break;
    case PictureFormat::Bmp: picture = decodeConfined([&] { return decodeRaster(bytes, "bmp", target); }); break;
    case PictureFormat::PackedDib:
        if (bmp)
            picture = decodeConfined([&] { return decodeRaster(*bmp, "bmp", target); });
        else
            picture.error = QStringLiteral("The bitmap's header is damaged.");
        break;
    case PictureFormat::Gif: picture = decodeConfined([&] { return decodeRaster(bytes, "gif", target); }); break;
    case PictureFormat::Icon:
    case PictureFormat::Cursor: picture = decodeConfined([&] { return decodeIcon(bytes, target); }); break;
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
    if (!target.isEmpty() && picture.image.size() != target)
        picture.image = picture.image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return picture;
}

Picture probePicture(const QByteArray &bytes, const PictureRequest &request, qint64 fileSize)
{
    Picture info;
    std::optional<QSize> pixels;
    std::optional<QSizeF> twips;
    switch (detectPictureFormat(bytes)) {
    case PictureFormat::Jpeg:
        pixels = jpegNaturalSize(bytes, &info.error);
        if (!pixels)
            return info;
        break;
    case PictureFormat::Bmp:
    case PictureFormat::PackedDib:
    case PictureFormat::Gif: {
        const std::optional<QByteArray> bmp = packedDibAsBmp(bytes);
        // A packed bitmap gains the 14-byte file header it lacks.
        const qint64 size = fileSize < 0 ? -1 : fileSize + (bmp ? 14 : 0);
        if (const std::optional<QString> refused = declaredSizeRefused(bmp ? *bmp : bytes, size)) {
            info.error = *refused;
            return info;
        }
        pixels = declaredPictureSize(bytes);
        break;
    }
    case PictureFormat::Icon:
    case PictureFormat::Cursor: pixels = largestIconSize(bytes); break;
    case PictureFormat::PlaceableWmf:
    case PictureFormat::Emf: twips = metafileHeaderTwips(bytes); break;
    case PictureFormat::Wmf:
        // From the records alone: the window the file sets up, or the
        // bounds of what it draws. Nothing is drawn to measure it.
        if (const std::optional<WmfFrame> frame = wmfFrame(bytes))
            twips = frame->twips;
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
