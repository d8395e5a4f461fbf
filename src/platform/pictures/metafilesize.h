#pragma once

#include <QSize>
#include <QSizeF>
#include <QString>

// The largest drawing of a metafile, in pixels.
constexpr double kMaxMetafilePixels = 16.0 * 1024 * 1024;

// The pixel size a metafile is drawn at: the target when one is asked for,
// otherwise its own size in twips on this screen, either kept within
// kMaxMetafilePixels (its shape kept). Empty, with the reason, when nothing
// is left to draw.
QSize metafileRenderSize(const QSizeF &naturalTwips, const QSize &target, double twipsPerPixel, QString *error);
