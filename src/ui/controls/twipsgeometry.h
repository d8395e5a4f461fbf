#pragma once

#include <QPointF>
#include <QRect>

// Places controls designed in twips on a screen of a given density.
class TwipsGeometry {
public:
    explicit TwipsGeometry(double twipsPerPixel) : twipsPerPixel_(twipsPerPixel) {}

    double twipsPerPixel() const { return twipsPerPixel_; }
    int px(double twips) const;
    double twips(int pixels) const { return pixels * twipsPerPixel_; }
    QRect rect(double left, double top, double width, double height) const;
    QPoint point(QPointF twips) const { return {px(twips.x()), px(twips.y())}; }

private:
    double twipsPerPixel_;
};
