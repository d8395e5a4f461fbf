#pragma once

#include <QSize>
#include <QSizeF>
#include <QString>

// The pixel size a metafile is drawn at: the target when one is asked for,
// otherwise its own size in twips on this screen. Empty, with the reason,
// when that size is nothing or beyond the pixel limit.
QSize metafileRenderSize(const QSizeF &naturalTwips, const QSize &target, double twipsPerPixel, QString *error);
