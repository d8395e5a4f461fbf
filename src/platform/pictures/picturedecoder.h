#pragma once

#include "core/ports/pictureloader.h"

#include <QByteArray>

// Decodes a picture held in memory: the request's target size and density,
// the file's bytes. Pure: no file system, no display, safe on any thread.
Picture decodePicture(const QByteArray &bytes, const PictureRequest &request);

// The natural size from the header alone; no image. A plain metafile that
// sets up no window of its own is measured by the bounds of what its records
// draw: nothing is ever drawn to find a size.
// `fileSize`: the whole file's, when `bytes` holds only its head (-1: they
// are the whole file).
Picture probePicture(const QByteArray &bytes, const PictureRequest &request, qint64 fileSize = -1);
