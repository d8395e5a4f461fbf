#pragma once

#include <QByteArrayView>
#include <QImage>
#include <QRectF>
#include <optional>

// Plays a Windows metafile's common records with Qt's painter: shapes with
// their fills (rectangles, rounded rectangles, ellipses, arcs, pies, chords,
// polygons), lines, pixels, pens, brushes and hatches, clipping rectangles,
// saved states and bitmaps. libwmf's pixel device draws ellipses without
// their fill and rounded rectangles with square corners; this draws them as
// an enhanced metafile of the same drawing is drawn.
//
// `frame` is the part of the logical plane that fills the image. Nothing
// when the file holds a record this does not play (text, regions, raster
// operations other than copying): the caller then draws it another way.
std::optional<QImage> paintWmf(QByteArrayView bytes, const QRectF &frame, const QSize &size);
