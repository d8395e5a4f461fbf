/*
 * Renders a metafile in one of two ways. When a frame can be worked out, `paintWmf` gets the first
 * try; if there is no frame or it refuses the file, libwmf draws into a gd image whose pixels are
 * then copied. Either way the natural size is set before the drawing size is chosen, and a failure
 * returns early with `ok` unset.
 */
#include "platform/pictures/wmfrenderer.h"

#include "formats/pictureformat.h"
#include "formats/wmfframe.h"
#include "platform/pictures/metafilesize.h"
#include "platform/pictures/wmfpainter.h"

#include <QMutex>
#include <cmath>

extern "C" {
#include <libwmf/api.h>
#include <libwmf/gd.h>
}

namespace {

// libwmf keeps font state of its own: one metafile at a time.
QMutex wmfLock;

// Frees libwmf's state on each return path. It is declared after the lock in `renderWmf`, so it is
// destroyed while the lock is still held.
struct Api {
    wmfAPI *api = nullptr;
    bool memoryOpen = false;
    ~Api()
    {
        if (memoryOpen)
            wmf_mem_close(api);  // the memory input's own state is freed only here
        if (api)
            wmf_api_destroy(api);
    }
};

// gd's true colour: alpha 0 (opaque) to 127 (clear), then red, green, blue.
QImage fromGdPixels(const int *pixels, int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const unsigned p = static_cast<unsigned>(pixels[y * width + x]);
            const int clear = (p >> 24) & 0x7F;
            // gd's scale is turned round and stretched: 0 gives 255, 64 gives 127 and 127 gives 0.
            line[x] = qRgba((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF, 255 - clear * 255 / 127);
        }
    }
    return image;
}

}  // namespace

Picture renderWmf(const QByteArray &bytes, const PictureRequest &request)
{
    Picture picture;
    if (!wmfHeaderFitsFile(bytes)) {
        picture.error = QStringLiteral("The metafile's header is damaged.");
        return picture;
    }
    // The common records are played with Qt's painter, which fills and
    // rounds as it should; libwmf serves the files that hold anything else.
    if (const std::optional<WmfFrame> frame = wmfFrame(bytes)) {
        picture.naturalTwips = frame->twips;
        // At 15 twips per pixel, a frame 1440 twips wide is 96 pixels wide.
        picture.naturalPixels = QSize(static_cast<int>(std::lround(frame->twips.width() / request.twipsPerPixel)),
                                      static_cast<int>(std::lround(frame->twips.height() / request.twipsPerPixel)));
        const QSize size = metafileRenderSize(frame->twips, request.targetPixels, request.twipsPerPixel, &picture.error);
        // An empty size means failure; the error text went in through the pointer above.
        if (size.isEmpty())
            return picture;
        if (std::optional<QImage> image = paintWmf(bytes, frame->logical, size)) {
            picture.image = *image;
            picture.ok = true;
            return picture;
        }
    }
    QMutexLocker locker(&wmfLock);
    Api wmf;
    wmfAPI_Options options{};
    options.function = wmf_gd_function;
    const unsigned long flags = WMF_OPT_FUNCTION | WMF_OPT_IGNORE_NONFATAL | WMF_OPT_NO_ERROR | WMF_OPT_NO_DEBUG;
    if (wmf_api_create(&wmf.api, flags, &options) != wmf_E_None) {
        picture.error = QStringLiteral("The metafile reader cannot start.");
        return picture;
    }
    QByteArray data = bytes;  // libwmf reads through a non-const pointer
    wmfD_Rect bbox{};
    unsigned int widthTwips = 0, heightTwips = 0;
    // `data` must stay alive until `wmf_play` is done, since libwmf reads the records from it.
    wmf.memoryOpen = wmf_mem_open(wmf.api, reinterpret_cast<unsigned char *>(data.data()), data.size()) == wmf_E_None;
    // The order matters: scanning needs the open input, and the display size needs the scan.
    // Asking for 1440 units per inch gives the size in twips.
    if (!wmf.memoryOpen || wmf_scan(wmf.api, 0, &bbox) != wmf_E_None
        || wmf_display_size(wmf.api, &widthTwips, &heightTwips, 1440, 1440) != wmf_E_None) {
        picture.error = QStringLiteral("The metafile is damaged.");
        return picture;
    }
    // Draw the metafile's whole frame, not just the part that holds ink.
    const std::optional<WmfFrame> frame = wmfFrame(bytes);
    // Without a frame, the box found by the scan and libwmf's own size are used.
    if (frame) {
        bbox.TL.x = static_cast<float>(frame->device.left());
        bbox.TL.y = static_cast<float>(frame->device.top());
        bbox.BR.x = static_cast<float>(frame->device.right());
        bbox.BR.y = static_cast<float>(frame->device.bottom());
    }
    picture.naturalTwips = frame ? frame->twips : QSizeF(widthTwips, heightTwips);
    picture.naturalPixels = QSize(static_cast<int>(std::lround(picture.naturalTwips.width() / request.twipsPerPixel)),
                                  static_cast<int>(std::lround(picture.naturalTwips.height() / request.twipsPerPixel)));
    const QSize size = metafileRenderSize(picture.naturalTwips, request.targetPixels, request.twipsPerPixel, &picture.error);
    if (size.isEmpty())
        return picture;

    // The device is set up after the scan, which supplies the box, and before playing, which
    // creates the image at this width and height.
    wmf_gd_t *device = WMF_GD_GetData(wmf.api);
    device->type = wmf_gd_image;
    device->bbox = bbox;
    device->width = static_cast<unsigned int>(size.width());
    device->height = static_cast<unsigned int>(size.height());
    if (wmf_play(wmf.api, 0, &bbox) != wmf_E_None || !device->gd_image) {
        picture.error = QStringLiteral("The metafile cannot be drawn.");
        return picture;
    }
    const int *pixels = wmf_gd_image_pixels(device->gd_image);
    if (!pixels) {
        picture.error = QStringLiteral("The metafile cannot be drawn.");
        return picture;
    }
    // The pixels are copied, so the picture depends on nothing of libwmf's once `wmf` is
    // destroyed. The size must be the one given to the device, as the rows are read by that width.
    picture.image = fromGdPixels(pixels, size.width(), size.height());
    picture.ok = true;
    return picture;
}
