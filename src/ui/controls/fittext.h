#pragma once

#include <QWidget>
#include <algorithm>

// Designed boxes were measured for the fonts of their day; today's may be
// wider. Grows a control to hold its whole caption, keeping its top left.
inline void growToFitText(QWidget *control)
{
    const QSize hint = control->sizeHint();
    control->resize(std::max(control->width(), hint.width()), std::max(control->height(), hint.height()));
}
