#pragma once

#include "core/ports/pictureloader.h"

// Windows metafiles, placeable or not, drawn by libwmf at the size asked for
// or, without one, at their own size on this screen.
Picture renderWmf(const QByteArray &bytes, const PictureRequest &request);
