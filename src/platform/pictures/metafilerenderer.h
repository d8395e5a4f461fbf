#pragma once

#include "core/ports/pictureloader.h"

#include <QByteArray>

// Draws a Windows metafile (emf false) or an enhanced metafile (emf true).
// The program draws them in a helper process of their own, bounded in time
// and memory; the fuzzer links the renderers in.
Picture renderMetafile(const QByteArray &bytes, const PictureRequest &request, bool emf);
