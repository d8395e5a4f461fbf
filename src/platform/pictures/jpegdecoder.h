#pragma once

#include "core/ports/pictureloader.h"

#include <optional>

// JPEG through libjpeg-turbo, straight into 32-bit pixels, scaled in the
// decoder (DCT scaling) to the smallest scale that covers the target and
// fits the memory budget. The EXIF orientation is applied. An EXIF thumbnail
// that covers the target is handed to the request's stand-in, when it asks
// for one, before the picture itself is decoded; it is never the result.
// What a truncated file holds is shown. A superseded request stops between
// scanlines.
Picture decodeJpeg(const QByteArray &bytes, const PictureRequest &request);

// The size a JPEG shows at, its EXIF orientation applied; nothing, with the
// reason, when the header cannot be read or claims what the decoder would
// refuse (more than the memory budget allows, or than its bytes could hold,
// even at the smallest scale).
std::optional<QSize> jpegNaturalSize(const QByteArray &bytes, QString *error = nullptr);
