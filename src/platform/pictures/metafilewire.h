#pragma once

#include "core/ports/pictureloader.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QIODevice>
#include <optional>

// What passes between the program and its metafile helper: the file and how
// to draw it one way, the drawing the other. Both sides are built together,
// so the format carries no version; a reply that does not parse is a failure.
struct MetafileJob {
    QByteArray bytes;
    PictureRequest request;
    bool emf = false;
};

QByteArray packMetafileJob(const MetafileJob &job);
std::optional<MetafileJob> unpackMetafileJob(const QByteArray &packed);

// The image travels as raw 32-bit pixels, written and read a line at a time
// straight from and into the image: encoding it, or copying it whole, would
// cost more than the drawing.
bool writeDrawing(QIODevice *device, const Picture &picture);
// Reads a drawing that must take up all that is left on the device.
std::optional<Picture> readDrawing(QIODevice *device);

// Jobs and drawings travel in frames: their length in 8 bytes, then them.
bool writeFrame(QIODevice *device, const QByteArray &payload);
// The next frame from a blocking device; nothing at its end or on a frame
// longer than kMaxFrameBytes.
constexpr qint64 kMaxFrameBytes = qint64(2) << 30;
std::optional<QByteArray> readFrame(QIODevice *device);

// The program's side of a reply as it arrives from the helper's output: the
// length its frame announces, once the 8 bytes that say it are in; and the
// drawing in a reply received whole, which must be exactly one frame.
std::optional<quint64> announcedFrameLength(QByteArrayView received);
std::optional<Picture> readDrawingReply(const QByteArray &reply);
