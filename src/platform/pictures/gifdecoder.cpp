/*
 * Decodes a GIF frame by frame from memory, composing onto a canvas that may be much smaller than
 * the GIF's own screen. Opening starts giflib and fixes the canvas size; each read then disposes
 * of the last frame, draws the next over what remains and hands out the canvas, scaled if needed.
 * Because a frame handed out may share the canvas's pixels, writes first go through writable(),
 * which alternates between two buffers, and touched() records where the two differ. A mutex keeps
 * first() and next() from running together on one object.
 */
#include "platform/pictures/gifdecoder.h"

#include "platform/pictures/decoderconfinement.h"

#include <QMutexLocker>
#include <algorithm>
#include <cstring>

extern "C" {
#include <gif_lib.h>
}

namespace {

// The largest a frame is composed at, relative to the target: twice it, for
// a smooth last step.
constexpr int kComposedPerShown = 2;

// giflib reads through this: the bytes and how far it has read.
struct Source {
    const QByteArray *bytes;
    qsizetype at;
};

// Returns fewer bytes than wanted near the end and 0 past it, which giflib takes as a failed read.
int readSource(GifFileType *gif, GifByteType *into, int wanted)
{
    auto *source = static_cast<Source *>(gif->UserData);
    const qsizetype n = std::min<qsizetype>(wanted, source->bytes->size() - source->at);
    if (n <= 0)
        return 0;
    std::memcpy(into, source->bytes->constData() + source->at, size_t(n));
    source->at += n;
    return int(n);
}

// For each of `count` composed pixels along an axis of `screen` pixels, the
// screen pixel at its middle.
std::vector<int> samples(int count, int screen)
{
    // Four pixels over a screen of 10 sample 1, 3, 6 and 8; with equal sizes each pixel samples
    // itself. The result is in ascending order, which within() needs for its binary search.
    std::vector<int> out(size_t(std::max(count, 0)));
    for (int i = 0; i < count; ++i)
        out[size_t(i)] = int((qint64(2 * i + 1) * screen) / (2 * qint64(count)));
    return out;
}

// The composed pixels whose samples fall in [from, to): a range of indices.
std::pair<int, int> within(const std::vector<int> &sampled, int from, int to)
{
    // With samples 1, 3, 6, 8, the range [3, 7) gives {1, 3}, pixels 1 and 2; [4, 6) gives {2, 2},
    // which is empty.
    const auto begin = std::lower_bound(sampled.begin(), sampled.end(), from);
    const auto end = std::lower_bound(begin, sampled.end(), to);
    return {int(begin - sampled.begin()), int(end - sampled.begin())};
}

}  // namespace

GifFrames::GifFrames(const QByteArray &bytes, const QSize &target) : bytes_(bytes), target_(target) {}

GifFrames::~GifFrames() { close(); }

std::shared_ptr<GifFrames> GifFrames::open(const QByteArray &bytes, const QSize &target, QString *error)
{
    std::shared_ptr<GifFrames> frames(new GifFrames(bytes, target));
    // Has to come first: it reads the screen size that the canvas and the samples are worked out
    // from.
    if (!frames->restart()) {
        *error = QStringLiteral("The GIF header is damaged.");
        return nullptr;
    }
    const QSize shown = target.isEmpty() ? frames->screen_ : target;
    // A screen 1000 wide shown at 100 is composed at 200; one 150 wide stays at 150, so the canvas
    // never exceeds the screen.
    frames->composed_ = QSize(std::min(frames->screen_.width(), kComposedPerShown * shown.width()),
                              std::min(frames->screen_.height(), kComposedPerShown * shown.height()));
    frames->sourceX_ = samples(frames->composed_.width(), frames->screen_.width());
    frames->sourceY_ = samples(frames->composed_.height(), frames->screen_.height());
    frames->canvas_ = QImage(frames->composed_, QImage::Format_ARGB32);
    if (frames->canvas_.isNull()) {
        *error = QStringLiteral("Not enough memory for the picture.");
        return nullptr;
    }
    frames->canvas_.fill(Qt::transparent);
    return frames;
}

void GifFrames::close()
{
    if (gif_) {
        int ignored = 0;
        // giflib does not free the Source, and the pointer to it goes with gif_, so it is deleted
        // before the close.
        delete static_cast<Source *>(gif_->UserData);
        DGifCloseFile(gif_, &ignored);
        gif_ = nullptr;
    }
}

bool GifFrames::restart()
{
    close();
    int error = 0;
    auto *source = new Source{&bytes_, 0};
    gif_ = DGifOpen(source, readSource, &error);
    if (!gif_) {
        // No gif_ exists yet to carry the Source to close(), so it is freed here.
        delete source;
        return false;
    }
    screen_ = QSize(gif_->SWidth, gif_->SHeight);
    if (screen_.isEmpty()) {
        close();
        return false;
    }
    // Skipped on the call from open(), when there is no canvas yet.
    if (!canvas_.isNull() && !drawn_.isEmpty()) {
        // Cleared where the frames drew, not all over: a few pixels of a
        // large screen, again each time round.
        const QRect drawn = drawn_;
        QImage &canvas = writable();
        for (int y = drawn.top(); y <= drawn.bottom(); ++y)
            std::fill_n(reinterpret_cast<QRgb *>(canvas.scanLine(y)) + drawn.left(), drawn.width(), QRgb(0));
        // The other buffer still holds the old pixels here. This also adds to drawn_, so drawn_ is
        // emptied only afterwards.
        touched(drawn);
        drawn_ = QRect();
    }
    // Keeps the last frame of one round from being disposed of in the next.
    disposal_ = 0;
    lastRect_ = QRect();
    return true;
}

// What the last frame asked for before this one is drawn.
void GifFrames::dispose()
{
    // The frame's area becomes transparent; the GIF's background colour is not used.
    if (disposal_ == DISPOSE_BACKGROUND && !lastRect_.isEmpty()) {
        const auto [x0, x1] = within(sourceX_, lastRect_.left(), lastRect_.left() + lastRect_.width());
        const auto [y0, y1] = within(sourceY_, lastRect_.top(), lastRect_.top() + lastRect_.height());
        QImage &canvas = writable();
        for (int y = y0; y < y1; ++y)
            std::fill_n(reinterpret_cast<QRgb *>(canvas.scanLine(y)) + x0, x1 - x0, QRgb(0));
        touched(QRect(x0, y0, x1 - x0, y1 - y0));
    } else if (disposal_ == DISPOSE_PREVIOUS && !previous_.isNull()) {
        canvas_ = previous_;
        // The whole canvas was replaced, so all of the spare buffer is out of date.
        touched(canvas_.rect());
    }
    // Dropped in every case; after a restore this also ends the sharing between it and canvas_.
    previous_ = QImage();
}

QImage &GifFrames::writable()
{
    if (canvas_.isDetached())
        return canvas_;
    // The window shows the canvas: compose in the frame before's buffer once
    // the window has let go of it, brought up to date where it is stale.
    QImage older = std::move(spare_);
    // The spare serves only if nobody else holds it and its size fits; otherwise the whole canvas
    // is copied.
    if (older.isNull() || !older.isDetached() || older.size() != canvas_.size()) {
        older = QImage();
        older = canvas_.copy();
    } else if (!spareStale_.isEmpty()) {
        // Four bytes to a pixel in ARGB32; only the stale columns of the stale rows are copied.
        const int bytes = spareStale_.width() * 4;
        for (int y = spareStale_.top(); y <= spareStale_.bottom(); ++y)
            std::memcpy(older.scanLine(y) + spareStale_.left() * 4, canvas_.constScanLine(y) + spareStale_.left() * 4,
                        size_t(bytes));
    }
    // Both buffers now hold the same picture, so nothing is stale. Callers report their changes
    // with touched() after this call, since a report made before it would be wiped here.
    spare_ = canvas_;
    spareStale_ = QRect();
    canvas_ = std::move(older);
    return canvas_;
}

void GifFrames::touched(const QRect &rect)
{
    const QRect on = rect.intersected(canvas_.rect());
    // The union is a bounding rectangle, so it may cover more than was drawn, never less.
    spareStale_ |= on;
    drawn_ |= on;
}

// Reads the image whose descriptor was just read onto the canvas, row by
// row, keeping only the rows and columns the canvas samples.
bool GifFrames::drawImage(int transparent, int *failed)
{
    const GifImageDesc &d = gif_->Image;
    // The image's own colour map wins over the screen's; with neither, the frame fails.
    const ColorMapObject *map = d.ColorMap ? d.ColorMap : gif_->SColorMap;
    if (d.Width <= 0 || d.Height <= 0 || !map) {
        *failed = 1;
        return false;
    }
    QRgb colours[256];
    // A map may have fewer than 256 colours while the data can name any index: with 16 colours,
    // indices 16 to 255 come out black.
    for (int i = 0; i < 256; ++i) {
        const GifColorType c = i < map->ColorCount ? map->Colors[i] : GifColorType{0, 0, 0};
        colours[i] = qRgb(c.Red, c.Green, c.Blue);
    }
    // Samples lie inside the screen, so a frame reaching past its edge is clipped here.
    const auto [x0, x1] = within(sourceX_, d.Left, d.Left + d.Width);
    QImage &canvas = writable();
    {
        // Recorded before any row is read, so a frame that breaks off halfway is still cleared by
        // restart().
        const auto [top, bottom] = within(sourceY_, d.Top, d.Top + d.Height);
        touched(QRect(x0, top, x1 - x0, bottom - top));
    }
    std::vector<GifPixelType> line(size_t(d.Width));
    // Interlaced rows come in four passes: for a height of 10, rows 0 and 8, then 4, then 2 and 6,
    // then 1, 3, 5, 7 and 9.
    static constexpr int kStart[] = {0, 4, 2, 1}, kStep[] = {8, 8, 4, 2};
    const int passes = d.Interlace ? 4 : 1;
    for (int pass = 0; pass < passes; ++pass) {
        for (int row = d.Interlace ? kStart[pass] : 0; row < d.Height; row += d.Interlace ? kStep[pass] : 1) {
            // Rows no sample falls on must be read too, as the compressed data can only be decoded
            // in sequence.
            if (DGifGetLine(gif_, line.data(), d.Width) != GIF_OK) {
                *failed = 1;
                return false;
            }
            const auto [y0, y1] = within(sourceY_, d.Top + row, d.Top + row + 1);
            for (int y = y0; y < y1; ++y) {
                auto *out = reinterpret_cast<QRgb *>(canvas.scanLine(y));
                for (int x = x0; x < x1; ++x) {
                    // Stays within the line: for Left 2 and Width 5, samples 3 and 6 read entries
                    // 1 and 4.
                    const int index = line[size_t(sourceX_[size_t(x)] - d.Left)];
                    if (index != transparent)
                        out[x] = colours[index];
                }
            }
        }
    }
    return true;
}

// Returns false at the end of the GIF and on damage alike, leaving frame and delay as they were.
// The caller holds the mutex.
bool GifFrames::read(QImage *frame, int *delayMs)
{
    if (!gif_)
        return false;
    // Starts from defaults at each call, so one frame's settings do not carry over to a frame
    // without its own.
    GraphicsControlBlock control{DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR};
    for (;;) {
        GifRecordType type = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif_, &type) != GIF_OK)
            return false;
        if (type == TERMINATE_RECORD_TYPE)
            return false;
        if (type == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType *block = nullptr;
            if (DGifGetExtension(gif_, &code, &block) != GIF_OK)
                return false;
            // The first byte of a block is its length; the data follows it.
            if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] >= 4)
                DGifExtensionToGCB(block[0], block + 1, &control);
            // The remaining blocks have to be read through before the next record can be.
            while (block) {
                if (DGifGetExtensionNext(gif_, &block) != GIF_OK)
                    return false;
            }
            continue;
        }
        if (type != IMAGE_DESC_RECORD_TYPE)
            continue;
        if (DGifGetImageDesc(gif_) != GIF_OK)
            return false;
        // The order matters: the copy kept for DISPOSE_PREVIOUS must show the canvas after the
        // last frame's disposal and before this one is drawn.
        dispose();
        if (control.DisposalMode == DISPOSE_PREVIOUS)
            previous_ = canvas_.copy();
        int failed = 0;
        if (!drawImage(control.TransparentColor, &failed))
            return false;
        // Kept for dispose() at the next read. The delay is stored in hundredths of a second, so 7
        // becomes 70 ms.
        disposal_ = control.DisposalMode;
        lastRect_ = QRect(gif_->Image.Left, gif_->Image.Top, gif_->Image.Width, gif_->Image.Height);
        *delayMs = control.DelayTime * 10;
        const QSize shown = target_.isEmpty() ? screen_ : target_;
        // At the canvas's size the canvas itself, shared: the next frame is
        // composed elsewhere (writable()).
        *frame = canvas_.size() == shown ? canvas_
                                         : canvas_.scaled(shown, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        return true;
    }
}

// Unlike next(), runs on the calling thread and does not start over when the read fails.
bool GifFrames::first(QImage *frame, int *delayMs)
{
    QMutexLocker lock(&mutex_);
    return read(frame, delayMs);
}

bool GifFrames::next(QImage *frame, int *delayMs)
{
    QMutexLocker lock(&mutex_);
    // Later frames are decoded confined, as the first was.
    bool read = false;
    // The caller waits with the mutex held, so the captured references stay valid and read() must
    // not lock again.
    runConfined([&] {
        read = this->read(frame, delayMs);
        // Past the last frame, or a damaged one: from the first again.
        if (!read && restart())
            read = this->read(frame, delayMs);
    });
    // Also false when runConfined() did not run the work.
    return read;
}

bool GifFrames::animated(const QByteArray &bytes)
{
    // Lives on the stack, so nothing is deleted at the close.
    Source source{&bytes, 0};
    int error = 0;
    GifFileType *gif = DGifOpen(&source, readSource, &error);
    if (!gif)
        return false;
    int images = 0;
    for (bool going = true; going && images < 2;) {
        GifRecordType type = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif, &type) != GIF_OK)
            break;
        switch (type) {
        case IMAGE_DESC_RECORD_TYPE: {
            if (DGifGetImageDesc(gif) != GIF_OK) {
                going = false;
                break;
            }
            // Counted once its descriptor is read, so a second image with damaged data still makes
            // the GIF animated.
            ++images;
            // The compressed data is passed over, not decoded.
            int size = 0;
            GifByteType *code = nullptr;
            if (DGifGetCode(gif, &size, &code) != GIF_OK) {
                going = false;
                break;
            }
            while (code && going)
                going = DGifGetCodeNext(gif, &code) == GIF_OK;
            // Leaves only the switch; the loop ends through `going` or the second image.
            break;
        }
        case EXTENSION_RECORD_TYPE: {
            int ext = 0;
            GifByteType *block = nullptr;
            going = DGifGetExtension(gif, &ext, &block) == GIF_OK;
            while (going && block)
                going = DGifGetExtensionNext(gif, &block) == GIF_OK;
            break;
        }
        case TERMINATE_RECORD_TYPE: going = false; break;
        default: break;
        }
    }
    DGifCloseFile(gif, &error);
    return images > 1;
}
