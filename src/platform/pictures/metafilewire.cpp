#include "platform/pictures/metafilewire.h"

#include "core/pictureformat.h"

#include <QDataStream>

namespace {

constexpr QDataStream::Version kVersion = QDataStream::Qt_6_0;

}  // namespace

QByteArray packMetafileJob(const MetafileJob &job)
{
    QByteArray packed;
    QDataStream out(&packed, QIODevice::WriteOnly);
    out.setVersion(kVersion);
    out << job.emf << job.request.targetPixels << job.request.twipsPerPixel << job.bytes;
    return packed;
}

std::optional<MetafileJob> unpackMetafileJob(const QByteArray &packed)
{
    QDataStream in(packed);
    in.setVersion(kVersion);
    MetafileJob job;
    in >> job.emf >> job.request.targetPixels >> job.request.twipsPerPixel >> job.bytes;
    if (in.status() != QDataStream::Ok)
        return std::nullopt;
    return job;
}

bool writeDrawing(QIODevice *device, const Picture &picture)
{
    const QImage image = picture.image.convertToFormat(QImage::Format_ARGB32);
    QDataStream out(device);
    out.setVersion(kVersion);
    out << picture.ok << picture.error << picture.naturalPixels << picture.naturalTwips << image.size();
    for (int y = 0; y < image.height(); ++y)
        out.writeRawData(reinterpret_cast<const char *>(image.constScanLine(y)), image.width() * 4);
    return out.status() == QDataStream::Ok;
}

std::optional<Picture> readDrawing(QIODevice *device)
{
    QDataStream in(device);
    in.setVersion(kVersion);
    Picture picture;
    QSize size;
    in >> picture.ok >> picture.error >> picture.naturalPixels >> picture.naturalTwips >> size;
    if (in.status() != QDataStream::Ok || size.width() < 0 || size.height() < 0
        || qint64(size.width()) * size.height() > kMaxPicturePixels)
        return std::nullopt;
    // The pixels must be exactly what is left, so that a short or padded
    // reply is refused rather than shown half read.
    const int rowBytes = size.width() * 4;
    if (device->bytesAvailable() != qint64(rowBytes) * size.height())
        return std::nullopt;
    if (!size.isEmpty()) {
        picture.image = QImage(size, QImage::Format_ARGB32);
        if (picture.image.isNull())
            return std::nullopt;
        for (int y = 0; y < size.height(); ++y) {
            if (in.readRawData(reinterpret_cast<char *>(picture.image.scanLine(y)), rowBytes) != rowBytes)
                return std::nullopt;
        }
    }
    return picture;
}
