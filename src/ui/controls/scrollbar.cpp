#include "ui/controls/scrollbar.h"

#include <climits>

namespace {

// Negation that cannot overflow: the 32-bit range may reach INT_MIN.
int negated(int v) { return v == INT_MIN ? INT_MAX : -v; }

}  // namespace

ScrollBar::ScrollBar(Qt::Orientation orientation, QWidget *parent) : QScrollBar(orientation, parent)
{
    connect(this, &QAbstractSlider::valueChanged, this, [this](int value) {
        if (!showing_)
            emit moved(reversed_ ? negated(value) : value);
    });
}

// QScrollBar wants its lowest value at the left or top. A reversed range (Min
// above Max) is shown negated, so Min still sits at the left or top and the
// arrows, a click in the trough, the wheel and the keys all move the thumb
// toward the side they point at. Inverting only the look would drive the
// thumb away from the arrow pressed.
void ScrollBar::show(const ScrollModel &model)
{
    showing_ = true;
    reversed_ = model.reversed();
    if (reversed_) {
        setRange(negated(model.min()), negated(model.max()));
        setValue(negated(model.value()));
    } else {
        setRange(model.lowest(), model.highest());
        setValue(model.value());
    }
    showing_ = false;
}
