#include "platform/filepictureloader.h"

#include "fs/nativepath.h"
#include "formats/pictureformat.h"
#include "formats/wmfframe.h"
#include "platform/pictures/memorybudget.h"
#include "platform/pictures/picturedecoder.h"
#include "platform/pictures/rasterdecoder.h"

namespace {

// The file's first `limit` bytes, or its reason for failing.
std::optional<QByteArray> readHead(const QString &path, qint64 limit, QString *error, qint64 *fileSize = nullptr)
{
    auto file = nativepath::open(path, QIODevice::ReadOnly, error);
    if (!file)
        return std::nullopt;
    if (fileSize)
        *fileSize = file->size();
    if (file->size() > FilePictureLoader::kMaxFileBytes) {
        *error = QStringLiteral("The file is too large to be a picture Tarnivox shows.");
        return std::nullopt;
    }
    QByteArray bytes = file->read(limit);
    if (file->error() != QFileDevice::NoError) {
        *error = file->errorString();
        return std::nullopt;
    }
    return bytes;
}

}  // namespace

Picture FilePictureLoader::load(const PictureRequest &request) const
{
    Picture picture;
    if (request.path.isEmpty()) {
        picture.ok = true;  // nothing asked for, nothing shown
        return picture;
    }
    // The whole load is measured against the room there was when it began.
    const PictureBudgetScope budget;
    // The header first: nothing more is read of a file that is no picture,
    // or a picture too large for the budget.
    const Picture header = probe(request);
    if (!header.ok)
        return header;
    auto file = nativepath::open(request.path, QIODevice::ReadOnly, &picture.error);
    if (!file)
        return picture;
    const qint64 size = file->size();
    if (size > kMaxFileBytes) {
        picture.error = QStringLiteral("The file is too large to be a picture Tarnivox shows.");
        return picture;
    }
    const PictureFormat format = detectPictureFormat(file->peek(64));
    if (format == PictureFormat::Bmp) {
        Picture bitmap = decodeBitmapFrom(file.get(), request.targetPixels);
        if (bitmap.ok)
            bitmap.naturalTwips = QSizeF(bitmap.naturalPixels) * request.twipsPerPixel;
        return bitmap;
    }
    if (size > pictureMemoryBudget()) {
        picture.error = QStringLiteral("The file is too large for the memory a picture may take.");
        return picture;
    }
    if (format == PictureFormat::Jpeg) {
        // Only the pages the decoder reads are brought in; the bytes stay the
        // file's, and go when it is closed (the pixels never point into them).
        if (uchar *mapped = file->map(0, size)) {
            picture = decodePicture(QByteArray::fromRawData(reinterpret_cast<const char *>(mapped), size), request);
            file->unmap(mapped);
            return picture;
        }
    }
    const QByteArray bytes = file->readAll();
    if (file->error() != QFileDevice::NoError) {
        picture.error = file->errorString();
        return picture;
    }
    return decodePicture(bytes, request);
}

Picture FilePictureLoader::probe(const PictureRequest &request) const
{
    Picture picture;
    if (request.path.isEmpty()) {
        picture.error = QStringLiteral("No file is selected.");
        return picture;
    }
    // Headers come first; a JPEG's thumbnails may push its size a little way in.
    qint64 fileSize = -1;
    std::optional<QByteArray> bytes = readHead(request.path, kProbeBytes, &picture.error, &fileSize);
    if (!bytes)
        return picture;
    // A plain metafile without a window is measured by what it draws.
    if (bytes->size() == kProbeBytes && detectPictureFormat(*bytes) == PictureFormat::Wmf) {
        bytes = readHead(request.path, kWmfBoundsBytes, &picture.error);
        if (!bytes)
            return picture;
    }
    picture = probePicture(*bytes, request, fileSize);
    // Only a JPEG's header can lie further in, behind large thumbnails; the
    // look further is bounded, since this runs where the user waits.
    if (!picture.ok && bytes->size() == kProbeBytes && detectPictureFormat(*bytes) == PictureFormat::Jpeg) {
        bytes = readHead(request.path, kJpegHeaderBytes, &picture.error);
        if (bytes)
            picture = probePicture(*bytes, request, fileSize);
    }
    return picture;
}
