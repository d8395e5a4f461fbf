/*
 * Converts twips to pixels, scaling a rectangle's position and its size separately by the same
 * density.
 */
#include "ui/controls/twipsgeometry.h"

#include "core/twips.h"

int TwipsGeometry::px(double twips) const { return twipsToPixels(twips, twipsPerPixel_); }

QRect TwipsGeometry::rect(double left, double top, double width, double height) const
{
    return {px(left), px(top), px(width), px(height)};
}
