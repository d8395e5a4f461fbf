#pragma once

#include "core/ports/pictureloader.h"

// Enhanced metafiles: libemf2svg turns them into SVG, drawn by Qt at the size
// asked for or, without one, at the frame's own size on this screen.
Picture renderEmf(const QByteArray &bytes, const PictureRequest &request);
