/*
 * Turns metafile jobs and drawings into bytes and back. writeFrame() puts an 8-byte length before
 * either payload. readFrame() takes a frame from a blocking device; a receiver that gathers output
 * piecemeal asks announcedFrameLength() how much to expect, then passes the whole reply to
 * readDrawingReply(). Each reader must take the fields in the order its writer put them.
 */
#include "platform/pictures/metafilewire.h"

#include "formats/pictureformat.h"

#include <QBuffer>
#include <QDataStream>

namespace {

// QDataStream's encoding of Qt types depends on the version, so writers and readers must set the
// same one.
constexpr QDataStream::Version kVersion = QDataStream::Qt_6_0;

}  // namespace

QByteArray packMetafileJob(const MetafileJob &job)
{
    QByteArray packed;
    QDataStream out(&packed, QIODevice::WriteOnly);
    out.setVersion(kVersion);
    // The request's superseded callback is not sent, so an unpacked job cannot be cancelled
    // through it.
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
    // Fixes the pixel size at 4 bytes. A null image stays null and has size 0 x 0, so a failed
    // drawing sends its error and no pixels.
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
    // Negative sides are refused first, since two of them would multiply to a plausible positive
    // count.
    if (in.status() != QDataStream::Ok || size.width() < 0 || size.height() < 0
        || qint64(size.width()) * size.height() > kMaxPicturePixels)
        return std::nullopt;
    // The pixels must be exactly what is left, so that a short or padded
    // reply is refused rather than shown half read.
    // In 64 bits: a picture of no lines may claim any width.
    const qint64 rowBytes = qint64(size.width()) * 4;
    // A 3 x 2 picture, for example, must have exactly 24 bytes left.
    if (device->bytesAvailable() != rowBytes * size.height())
        return std::nullopt;
    if (!size.isEmpty()) {
        picture.image = QImage(size, QImage::Format_ARGB32);
        // QImage is null when its memory cannot be allocated.
        if (picture.image.isNull())
            return std::nullopt;
        for (int y = 0; y < size.height(); ++y) {
            if (in.readRawData(reinterpret_cast<char *>(picture.image.scanLine(y)), int(rowBytes)) != rowBytes)
                return std::nullopt;
        }
    }
    return picture;
}

bool writeFrame(QIODevice *device, const QByteArray &payload)
{
    QByteArray length(8, '\0');
    // Lowest byte first: a payload of 300 bytes is announced as 0x2C, 0x01 and six zeros.
    for (int i = 0; i < 8; ++i)
        length[i] = char((quint64(payload.size()) >> (8 * i)) & 0xFF);
    return device->write(length) == 8 && device->write(payload) == payload.size();
}

namespace {

bool readExactly(QIODevice *device, char *into, qint64 count)
{
    // A pipe may hand over less than was asked for, so reading goes on until the count is met.
    while (count > 0) {
        const qint64 got = device->read(into, count);  // blocks; nothing at the end
        if (got <= 0)
            return false;
        into += got;
        count -= got;
    }
    return true;
}

}  // namespace

std::optional<QByteArray> readFrame(QIODevice *device)
{
    char length[8];
    if (!readExactly(device, length, 8))
        return std::nullopt;
    quint64 size = 0;
    // Without the quint8 cast, a byte of 0x80 or more could be sign-extended and set all the
    // higher bits.
    for (int i = 0; i < 8; ++i)
        size |= quint64(quint8(length[i])) << (8 * i);
    // Checked before the allocation, which would otherwise be as large as the sender claims.
    if (size > quint64(kMaxFrameBytes))
        return std::nullopt;
    QByteArray payload(qsizetype(size), Qt::Uninitialized);
    if (!readExactly(device, payload.data(), qint64(size)))
        return std::nullopt;
    return payload;
}

std::optional<quint64> announcedFrameLength(QByteArrayView received)
{
    if (received.size() < 8)
        return std::nullopt;
    quint64 length = 0;
    for (int i = 0; i < 8; ++i)
        length |= quint64(quint8(received[i])) << (8 * i);
    return length;
}

std::optional<Picture> readDrawingReply(const QByteArray &reply)
{
    const std::optional<quint64> length = announcedFrameLength(reply);
    // A length is present only when at least 8 bytes are, so the subtraction cannot wrap.
    if (!length || *length > quint64(kMaxFrameBytes) || quint64(reply.size()) - 8 != *length)
        return std::nullopt;
    QByteArray payload = reply.sliced(8);
    QBuffer buffer(&payload);
    buffer.open(QIODevice::ReadOnly);
    return readDrawing(&buffer);
}
