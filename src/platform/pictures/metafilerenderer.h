#pragma once

#include "platform/pictureloader.h"

#include <QByteArray>

// Draws a Windows metafile (emf false) or an enhanced metafile (emf true).
// The renderers, and the old C libraries behind them, are a module loaded
// the first time a metafile is shown; a program that shows none never loads them.
Picture renderMetafile(const QByteArray &bytes, const PictureRequest &request, bool emf);

// The module's one entry point.
extern "C" using RenderMetafile = Picture(const QByteArray &bytes, const PictureRequest &request, bool emf);
