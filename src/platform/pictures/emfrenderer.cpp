/*
 * Draws an enhanced metafile into an image by way of SVG: libemf2svg translates the records and
 * Qt's SVG renderer paints the result at the wanted size. The size is settled from the header
 * before any conversion. Failures return early with ok still false, and the natural sizes stay
 * filled in once the header has been read.
 */
#include "platform/pictures/emfrenderer.h"

#include "formats/pictureformat.h"
#include "platform/pictures/metafilesize.h"

#include <QMutex>
#include <QPainter>
#include <QSvgRenderer>
#include <cmath>
#include <cstdlib>

extern "C" {
#include <emf2svg.h>
}

namespace {

// libemf2svg is old C with state of its own: one metafile at a time.
QMutex emfLock;

}  // namespace

Picture renderEmf(const QByteArray &bytes, const PictureRequest &request)
{
    Picture picture;
    const std::optional<QSizeF> frame = metafileHeaderTwips(bytes);
    if (!frame) {
        picture.error = QStringLiteral("The metafile's header is damaged.");
        return picture;
    }
    picture.naturalTwips = *frame;
    // Twips to screen pixels, rounded to the nearest: at 15 twips a pixel, 1440 twips give 96
    // pixels and 1450 give 97.
    picture.naturalPixels = QSize(static_cast<int>(std::lround(frame->width() / request.twipsPerPixel)),
                                  static_cast<int>(std::lround(frame->height() / request.twipsPerPixel)));
    const QSize size = metafileRenderSize(*frame, request.targetPixels, request.twipsPerPixel, &picture.error);
    if (size.isEmpty())
        return picture;

    std::optional<QByteArray> safe = emfForRendering(bytes);
    if (!safe) {
        picture.error = QStringLiteral("The metafile's header is damaged.");
        return picture;
    }
    QByteArray svg;
    {
        // Held for the conversion only; the SVG is copied out, so painting can run in several
        // threads at once.
        QMutexLocker locker(&emfLock);
        QByteArray &data = *safe;  // the converter reads through a non-const pointer
        generatorOptions options{};
        // Has the converter write the enclosing svg element too, without which the renderer would
        // have no complete document.
        options.svgDelimiter = true;
        options.emfplus = true;
        char *out = nullptr;
        std::size_t length = 0;
        const int ok = emf2svg(data.data(), static_cast<std::size_t>(data.size()), &out, &length, &options);
        if (out) {
            svg = QByteArray(out, static_cast<qsizetype>(length));
            // The buffer comes from C's allocator, and is released before the result is checked so
            // that a failed conversion does not leak it.
            std::free(out);
        }
        if (ok != 1 || svg.isEmpty()) {
            picture.error = QStringLiteral("The metafile is damaged.");
            return picture;
        }
    }
    QSvgRenderer renderer(svg);
    if (!renderer.isValid()) {
        picture.error = QStringLiteral("The metafile cannot be drawn.");
        return picture;
    }
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage's pixels are uninitialised; what the metafile leaves unpainted must stay
    // transparent.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    // Ended before the image is handed on: copying a QImage that is still being painted on
    // duplicates its pixels.
    painter.end();
    picture.image = image;
    picture.ok = true;
    return picture;
}
