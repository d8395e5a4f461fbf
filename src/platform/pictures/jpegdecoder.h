#pragma once

#include "platform/pictureloader.h"

#include <optional>

// JPEG through libjpeg-turbo, straight into 32-bit pixels, scaled in the
// decoder (DCT scaling) when a smaller size is asked for. The EXIF
// orientation is applied. What a truncated file holds is shown.
Picture decodeJpeg(const QByteArray &bytes, const PictureRequest &request);

// The size a JPEG shows at, its EXIF orientation applied; nothing when the
// header cannot be read.
std::optional<QSize> jpegNaturalSize(const QByteArray &bytes);
