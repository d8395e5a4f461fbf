#include "ui/controls/scrollbar.h"

ScrollBar::ScrollBar(Qt::Orientation orientation, QWidget *parent) : QScrollBar(orientation, parent)
{
    connect(this, &QAbstractSlider::valueChanged, this, [this](int value) {
        if (!showing_)
            emit moved(value);
    });
}

// QScrollBar wants lowest <= highest with the lowest at the left or top; a
// reversed range is drawn and driven inverted, so Min keeps its end.
void ScrollBar::show(const ScrollModel &model)
{
    showing_ = true;
    setInvertedAppearance(model.reversed());
    setInvertedControls(model.reversed());
    setRange(model.lowest(), model.highest());
    setValue(model.value());
    showing_ = false;
}
