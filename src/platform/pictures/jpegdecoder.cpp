#include "platform/pictures/jpegdecoder.h"

#include "formats/jpegexif.h"
#include "core/picturebudget.h"
#include "formats/pictureformat.h"
#include "platform/pictures/decoderconfinement.h"
#include "platform/pictures/imagememory.h"
#include "platform/pictures/memorybudget.h"

#include <QBuffer>
#include <QImageReader>
#include <algorithm>
#include <csetjmp>
#include <cmath>
#include <cstdio>

extern "C" {
#include <jpeglib.h>
}

namespace {

// A JPEG cannot hold more than this many pixels per byte of its own: even a
// single colour costs a few bits per 8 x 8 block. A header that claims more
// is decoded only at a scale its bytes could fill.
constexpr qint64 kPlausiblePixelsPerByte = 4096;
// How many scanlines, or input rows, pass between two looks at whether the
// request still stands: a few milliseconds of work at most.
constexpr unsigned int kLinesBetweenChecks = 16;

struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

extern "C" void raiseJpegError(j_common_ptr c)
{
    auto *e = reinterpret_cast<ErrorManager *>(c->err);
    c->err->format_message(c, e->message);
    std::longjmp(e->jump, 1);
}

extern "C" void ignoreJpegMessage(j_common_ptr) {}

// libjpeg's state. The functions that call into the library hold nothing
// with a destructor, so the long jump out of an error skips nothing; this
// object, made by their caller, cleans up.
struct JpegReader {
    jpeg_decompress_struct cinfo{};
    ErrorManager error{};
    bool created = false;
    bool stopped = false;
    ~JpegReader()
    {
        if (created)
            jpeg_destroy_decompress(&cinfo);
    }
    QString message() const { return QString::fromLatin1(error.message); }
};

bool readHeader(JpegReader &r, const unsigned char *data, unsigned long size)
{
    r.cinfo.err = jpeg_std_error(&r.error.pub);
    r.error.pub.error_exit = raiseJpegError;
    r.error.pub.output_message = ignoreJpegMessage;
    if (setjmp(r.error.jump))
        return false;
    jpeg_create_decompress(&r.cinfo);
    r.created = true;
    jpeg_mem_src(&r.cinfo, data, size);
    jpeg_read_header(&r.cinfo, TRUE);
    return true;
}

// The output size at scale/8, as the library will make it.
bool outputSizeAt(JpegReader &r, int eighths, int *width, int *height)
{
    if (setjmp(r.error.jump))
        return false;
    r.cinfo.scale_num = static_cast<unsigned int>(eighths);
    r.cinfo.scale_denom = 8;
    jpeg_calc_output_dimensions(&r.cinfo);
    *width = static_cast<int>(r.cinfo.output_width);
    *height = static_cast<int>(r.cinfo.output_height);
    return true;
}

// A JPEG stored in several scans (progressive ones) is first gathered whole
// as coefficients: 128 bytes for every 8 x 8 block of every component,
// whatever the output's scale.
qint64 coefficientBytes(const jpeg_decompress_struct &cinfo)
{
    if (!jpeg_has_multiple_scans(const_cast<jpeg_decompress_struct *>(&cinfo)))
        return 0;
    qint64 bytes = 0;
    for (int c = 0; c < cinfo.num_components; ++c)
        bytes += qint64(cinfo.comp_info[c].width_in_blocks) * cinfo.comp_info[c].height_in_blocks * 128;
    return bytes;
}

bool start(JpegReader &r, long memoryLimit)
{
    if (setjmp(r.error.jump))
        return false;
    r.cinfo.out_color_space = JCS_EXT_BGRX;
    r.cinfo.mem->max_memory_to_use = memoryLimit;  // a backstop: beyond it the library fails
    // Several scans are gathered in steps of our own, so a superseded request
    // can stop between them.
    r.cinfo.buffered_image = jpeg_has_multiple_scans(&r.cinfo);
    jpeg_start_decompress(&r.cinfo);
    return true;
}

bool gatherScans(JpegReader &r, const std::function<bool()> &superseded)
{
    if (setjmp(r.error.jump))
        return false;
    if (!r.cinfo.buffered_image)
        return true;
    for (int n = 1;; ++n) {
        const int rc = jpeg_consume_input(&r.cinfo);
        if (rc == JPEG_REACHED_EOI || rc == JPEG_SUSPENDED)
            break;
        if (n % int(kLinesBetweenChecks) == 0 && superseded && superseded()) {
            r.stopped = true;
            return false;
        }
    }
    jpeg_start_output(&r.cinfo, r.cinfo.input_scan_number);
    return true;
}

// Output lines up to `end` (not included) into `bits`, a line for each
// output line of the whole picture.
bool readLines(JpegReader &r, unsigned char *bits, qsizetype bytesPerLine, JDIMENSION end,
               const std::function<bool()> &superseded, const std::function<void(double)> &progress)
{
    if (setjmp(r.error.jump))
        return false;
    // About kLinesBetweenChecks rows of the stored picture between two
    // looks, whatever the scale: two output lines at an eighth.
    const unsigned int every = std::max(1u, kLinesBetweenChecks * r.cinfo.scale_num / r.cinfo.scale_denom);
    while (r.cinfo.output_scanline < end) {
        if (r.cinfo.output_scanline % every == 0) {
            if (superseded && superseded()) {
                r.stopped = true;
                return false;
            }
            if (progress)
                progress(double(r.cinfo.output_scanline) / end);
        }
        JSAMPROW row = bits + qsizetype(r.cinfo.output_scanline) * bytesPerLine;
        if (jpeg_read_scanlines(&r.cinfo, &row, 1) != 1)
            break;  // the data ended early: the rest stays as it was filled
    }
    if (r.cinfo.buffered_image)
        jpeg_finish_output(&r.cinfo);
    return true;
}

bool skipLines(JpegReader &r, JDIMENSION lines)
{
    if (setjmp(r.error.jump))
        return false;
    jpeg_skip_scanlines(&r.cinfo, lines);
    return true;
}

// A large picture stored in one scan is decoded by two threads: this one
// from the top, another from a line below, which it reaches by skipping.
// Skipping still reads the compressed data (for a photo, 48 ms of an 84 ms
// decode) but leaves out the rest. The upper thread also brings in the
// picture's memory (29 ms for 96 MB), so its part is the smaller: 45 % of
// the lines evens the two out (measured on two cores, a 24-megapixel photo
// with its memory: 65 ms, against 93 ms for one reader). A picture in
// several scans is gathered whole first, which a second reader would only
// repeat.
constexpr qint64 kSplitFromPixels = qint64(2) << 20;

JDIMENSION splitLine(const jpeg_decompress_struct &cinfo)
{
    if (cinfo.buffered_image || qint64(cinfo.output_width) * cinfo.output_height < kSplitFromPixels)
        return cinfo.output_height;
    // A multiple of the largest row group at full size, so that the lower
    // reader starts where a group starts.
    const JDIMENSION line = cinfo.output_height * 9 / 20 / 16 * 16;
    return line > 0 ? line : cinfo.output_height;
}

// What one reader's part came to: how far its lines were written, and why
// it stopped short.
struct PartRead {
    JDIMENSION reached = 0;
    bool ok = true;
    bool stopped = false;
    QString message;
};

// The lower part, lines `from` to the end, with a reader of its own set up
// as the upper one was.
PartRead readLowerPart(QByteArrayView data, int eighths, long memoryLimit, unsigned char *bits, qsizetype bytesPerLine,
                       JDIMENSION from, const std::function<bool()> &superseded)
{
    PartRead part;
    part.reached = from;
    JpegReader r;
    int width = 0, height = 0;
    part.ok = readHeader(r, reinterpret_cast<const unsigned char *>(data.data()), static_cast<unsigned long>(data.size()))
              && outputSizeAt(r, eighths, &width, &height) && start(r, memoryLimit) && skipLines(r, from)
              && readLines(r, bits, bytesPerLine, r.cinfo.output_height, superseded, nullptr);
    part.stopped = r.stopped;
    part.message = r.message();
    if (r.cinfo.output_scanline > from)
        part.reached = r.cinfo.output_scanline;
    return part;
}

// EXIF's orientations as mirror, flip and a quarter turn clockwise.
QImageIOHandler::Transformations transformationOf(int orientation)
{
    switch (orientation) {
    case 2: return QImageIOHandler::TransformationMirror;
    case 3: return QImageIOHandler::TransformationRotate180;
    case 4: return QImageIOHandler::TransformationFlip;
    case 5: return QImageIOHandler::TransformationFlipAndRotate90;
    case 6: return QImageIOHandler::TransformationRotate90;
    case 7: return QImageIOHandler::TransformationMirrorAndRotate90;
    case 8: return QImageIOHandler::TransformationRotate270;
    default: return QImageIOHandler::TransformationNone;
    }
}

bool swapsAxes(QImageIOHandler::Transformations t) { return t & QImageIOHandler::TransformationRotate90; }

// Mirror and flip first, then a quarter turn clockwise: the order the
// orientation flags are defined in.
// The decoded image is given up as each step is made: two copies at most
// are ever held.
QImage oriented(QImage image, QImageIOHandler::Transformations t)
{
    const bool mirror = t & QImageIOHandler::TransformationMirror;
    const bool flip = t & QImageIOHandler::TransformationFlip;
    if (mirror || flip)
        image = image.mirrored(mirror, flip);
    if (swapsAxes(t))
        image = image.transformed(QTransform().rotate(90));
    return image;
}

QString tooLarge(const QSize &size, qsizetype fileBytes)
{
    return QStringLiteral("The picture is too large (%1 x %2 pixels) for the memory a picture may take, "
                          "or for its %3 bytes of data.")
        .arg(size.width())
        .arg(size.height())
        .arg(fileBytes);
}

// CMYK pictures, which libjpeg cannot turn into RGB itself, go through Qt.
QImage decodeWithQt(const QByteArray &bytes, const QSize &target, QString *error)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "jpeg");
    reader.setAutoTransform(true);
    reader.setAllocationLimit(int(pictureMemoryBudget() >> 20));
    if (!target.isEmpty())
        reader.setScaledSize(target);
    QImage image;
    if (!reader.read(&image))
        *error = reader.errorString();
    return image;
}

struct Decoded {
    QImage image;
    QSize natural;  // as shown, orientation applied
    QString error;
    bool stopped = false;
};

// Decodes one JPEG stream (a file, or a thumbnail inside one) at the
// smallest scale that covers the target and fits the budget. The budget
// holds everything at once: `heldBytes` already taken (the file's bytes),
// the coefficients of a progressive file, the decoded pixels (twice, when
// they must be turned) and the copy at the exact target size made from them.
Decoded decodeStream(QByteArrayView data, const QSize &shownTarget, int orientation,
                     const std::function<bool()> &superseded, qint64 heldBytes,
                     const std::function<void(double)> &progress = nullptr)
{
    Decoded out;
    JpegReader r;
    if (!readHeader(r, reinterpret_cast<const unsigned char *>(data.data()), static_cast<unsigned long>(data.size()))) {
        out.error = QStringLiteral("The JPEG header cannot be read: %1").arg(r.message());
        return out;
    }
    const QImageIOHandler::Transformations turn = transformationOf(orientation);
    const QSize stored(int(r.cinfo.image_width), int(r.cinfo.image_height));
    out.natural = swapsAxes(turn) ? stored.transposed() : stored;
    if (!withinPixelLimit(stored)) {
        out.error = tooLarge(out.natural, data.size());
        return out;
    }
    const qint64 budget = pictureMemoryBudget() - heldBytes;
    const qint64 coefficients = coefficientBytes(r.cinfo);
    if (coefficients > budget / 2) {
        out.error = tooLarge(out.natural, data.size());
        return out;
    }
    if (r.cinfo.jpeg_color_space == JCS_CMYK || r.cinfo.jpeg_color_space == JCS_YCCK) {
        // Qt's reader is given a copy of the bytes.
        const qint64 maxPixels = (budget - data.size()) / picturebudget::kBytesPerPixel / 2;
        QSize target = shownTarget.isEmpty() ? out.natural : shownTarget;
        target = picturebudget::shrunkTo(target, maxPixels);
        out.image = decodeWithQt(data.toByteArray(), target, &out.error);
        return out;
    }

    // The target as the picture is stored; the smallest scale covering it,
    // then smaller while the output would break the budget (twice the
    // output when it must be turned) or outgrow what the bytes could hold.
    const QSize target = swapsAxes(turn) ? shownTarget.transposed() : shownTarget;
    const qint64 copies = turn == QImageIOHandler::TransformationNone ? 1 : 2;
    const qint64 plausible = qint64(data.size()) * kPlausiblePixelsPerByte;
    int eighths = 8, width = 0, height = 0;
    for (int m = 1; m <= 8 && !target.isEmpty(); ++m) {
        if (outputSizeAt(r, m, &width, &height) && width >= target.width() && height >= target.height()) {
            eighths = m;
            break;
        }
    }
    for (;; --eighths) {
        if (eighths < 1) {
            out.error = tooLarge(out.natural, data.size());
            return out;
        }
        if (!outputSizeAt(r, eighths, &width, &height)) {
            out.error = QStringLiteral("The JPEG header is damaged: %1").arg(r.message());
            return out;
        }
        const qint64 pixels = qint64(width) * height;
        const qint64 scaledCopy = QSize(width, height) == target ? 0 : picturebudget::pixelBytes(target);
        if (pixels <= plausible && pixels * picturebudget::kBytesPerPixel * copies + coefficients + scaledCopy <= budget)
            break;
    }
    const qint64 scaledCopy = QSize(width, height) == target ? 0 : picturebudget::pixelBytes(target);
    const long memoryLimit = long(budget - qint64(width) * height * picturebudget::kBytesPerPixel * copies - scaledCopy);
    if (!start(r, memoryLimit)) {
        out.error = QStringLiteral("The JPEG data is damaged: %1").arg(r.message());
        return out;
    }
    if (!gatherScans(r, superseded)) {
        out.stopped = r.stopped;
        out.error = r.stopped ? QStringLiteral("A newer picture was asked for.")
                              : QStringLiteral("The JPEG data is damaged: %1").arg(r.message());
        return out;
    }
    const JDIMENSION split = splitLine(r.cinfo);
    const bool twoReaders = split < r.cinfo.output_height;
    QImage image = allocateImage(QSize(int(r.cinfo.output_width), int(r.cinfo.output_height)), QImage::Format_RGB32,
                                 twoReaders ? ImagePages::ByFillers : ImagePages::WhenMade);
    if (image.isNull()) {
        out.error = QStringLiteral("Not enough memory for the picture.");
        return out;
    }
    PartRead upper, lower;
    lower.reached = r.cinfo.output_height;
    const auto readUpper = [&] {
        upper.ok = readLines(r, image.bits(), image.bytesPerLine(), split, superseded, progress);
        upper.stopped = r.stopped;
        upper.message = r.message();
        upper.reached = r.cinfo.output_scanline;
    };
    if (twoReaders) {
        runSideBySide(
            [&] {
                // The lower part's memory first: that reader skips for a
                // while before it writes.
                const qsizetype upperBytes = qsizetype(split) * image.bytesPerLine();
                bringInPages(image.bits() + upperBytes, image.sizeInBytes() - upperBytes);
                bringInPages(image.bits(), upperBytes);
                readUpper();
            },
            [&] { lower = readLowerPart(data, eighths, memoryLimit, image.bits(), image.bytesPerLine(), split, superseded); });
    } else {
        readUpper();
    }
    for (const PartRead *part : {&upper, &lower}) {
        if (!part->ok) {
            out.stopped = part->stopped;
            out.error = part->stopped ? QStringLiteral("A newer picture was asked for.")
                                      : QStringLiteral("The JPEG data is damaged: %1").arg(part->message);
            return out;
        }
    }
    // Rows a truncated file did not reach are grey (only those: the pixels
    // are written once, not cleared first).
    const auto grey = [&](JDIMENSION from, JDIMENSION to) {
        for (JDIMENSION y = from; y < to; ++y)
            std::fill_n(reinterpret_cast<QRgb *>(image.scanLine(int(y))), image.width(), qRgb(128, 128, 128));
    };
    grey(upper.reached, split);
    grey(lower.reached, r.cinfo.output_height);
    out.image = oriented(std::move(image), turn);
    return out;
}

// The thumbnail stands in for the picture when it covers the target and has
// the picture's shape (cameras pad some thumbnails with black bars).
bool thumbnailServes(QByteArrayView thumb, const QSize &natural, const QSize &shownTarget, int orientation)
{
    JpegReader r;
    if (!readHeader(r, reinterpret_cast<const unsigned char *>(thumb.data()), static_cast<unsigned long>(thumb.size())))
        return false;
    QSize size(int(r.cinfo.image_width), int(r.cinfo.image_height));
    if (swapsAxes(transformationOf(orientation)))
        size.transpose();
    if (size.width() < shownTarget.width() || size.height() < shownTarget.height())
        return false;
    const double own = double(natural.width()) / natural.height();
    const double its = double(size.width()) / size.height();
    return std::abs(own - its) <= 0.02 * own;
}

}  // namespace

Picture decodeJpeg(const QByteArray &bytes, const PictureRequest &request)
{
    Picture picture;
    const JpegExif exif = readJpegExif(bytes);
    const std::optional<QSize> natural = jpegNaturalSize(bytes, &picture.error);
    if (!natural)
        return picture;
    // A thumbnail is only a stand-in: the camera wrote it, and the picture
    // may have been edited since. It is shown while the picture itself is
    // decoded, which always follows.
    if (request.standIn && exif.thumbnail && !request.targetPixels.isEmpty()
        && thumbnailServes(*exif.thumbnail, *natural, request.targetPixels, exif.orientation)) {
        const Decoded thumb =
            decodeStream(*exif.thumbnail, request.targetPixels, exif.orientation, request.superseded, bytes.size());
        if (thumb.stopped) {
            picture.error = thumb.error;
            return picture;
        }
        if (!thumb.image.isNull()) {
            Picture standIn;
            standIn.image = thumb.image.size() == request.targetPixels
                                ? thumb.image
                                : thumb.image.scaled(request.targetPixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            standIn.naturalPixels = *natural;
            standIn.naturalTwips = QSizeF(*natural) * request.twipsPerPixel;
            standIn.ok = true;
            standIn.standIn = true;
            request.standIn(standIn);
        }
    }
    const Decoded whole =
        decodeStream(bytes, request.targetPixels, exif.orientation, request.superseded, bytes.size(), request.progress);
    if (whole.image.isNull()) {
        picture.error = whole.error;
        return picture;
    }
    picture.image = whole.image;
    picture.naturalPixels = whole.natural;
    picture.ok = true;
    return picture;
}

std::optional<QSize> jpegNaturalSize(const QByteArray &bytes, QString *error)
{
    JpegReader r;
    QString ignored;
    QString &why = error ? *error : ignored;
    if (!readHeader(r, reinterpret_cast<const unsigned char *>(bytes.constData()), static_cast<unsigned long>(bytes.size()))) {
        why = QStringLiteral("The JPEG header cannot be read: %1").arg(r.message());
        return std::nullopt;
    }
    const QSize stored(int(r.cinfo.image_width), int(r.cinfo.image_height));
    const QSize shown = swapsAxes(transformationOf(readJpegExif(bytes).orientation)) ? stored.transposed() : stored;
    // What the decoder would refuse even at its smallest scale is refused
    // here too, so the size check and the decoder agree.
    int width = 0, height = 0;
    const qint64 budget = pictureMemoryBudget();
    if (!withinPixelLimit(stored) || coefficientBytes(r.cinfo) > budget / 2 || !outputSizeAt(r, 1, &width, &height)
        || qint64(width) * height > qint64(bytes.size()) * kPlausiblePixelsPerByte
        || qint64(width) * height * picturebudget::kBytesPerPixel * 2 > budget) {
        why = tooLarge(shown, bytes.size());
        return std::nullopt;
    }
    return shown;
}
