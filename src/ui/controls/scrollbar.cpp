#include "ui/controls/scrollbar.h"

ScrollBar::ScrollBar(Qt::Orientation orientation, QWidget *parent) : QScrollBar(orientation, parent)
{
    sync();
    connect(this, &QAbstractSlider::valueChanged, this, [this](int value) {
        if (syncing_)
            return;
        if (model_.setValue(value))
            emit change(value);
    });
    connect(this, &QAbstractSlider::sliderMoved, this, &ScrollBar::scroll);
}

void ScrollBar::setMin(int min)
{
    const bool moved = model_.setMin(min);
    sync();
    if (moved)
        emit change(model_.value());
}

void ScrollBar::setMax(int max)
{
    const bool moved = model_.setMax(max);
    sync();
    if (moved)
        emit change(model_.value());
}

void ScrollBar::setSteps(int small, int large)
{
    setSingleStep(small);
    setPageStep(large);
}

// QScrollBar wants lowest <= highest with the lowest at the left or top; a
// reversed range is shown inverted, so Min keeps its end.
void ScrollBar::sync()
{
    syncing_ = true;
    setInvertedAppearance(model_.reversed());
    setInvertedControls(model_.reversed());
    setRange(model_.lowest(), model_.highest());
    setValue(model_.value());
    syncing_ = false;
}
