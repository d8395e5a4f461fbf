#include "ui/controls/scrollbar.h"

#include <QPainter>
#include <climits>

namespace {

// Negation that cannot overflow: the 32-bit range may reach INT_MIN.
int negated(int v) { return v == INT_MIN ? INT_MAX : -v; }

}  // namespace

ScrollBar::ScrollBar(Qt::Orientation orientation, QWidget *parent) : QScrollBar(orientation, parent)
{
    // The pop-up of the bar's owner, not the toolkit's own "Scroll here"
    // menu: the Menu key on a focused bar opens what it opens on the picture.
    setContextMenuPolicy(Qt::NoContextMenu);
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
    // A bar with nothing to scroll is no stop: the keys there would do nothing.
    setFocusPolicy(minimum() != maximum() ? Qt::TabFocus : Qt::NoFocus);
}

void ScrollBar::paintEvent(QPaintEvent *event)
{
    QScrollBar::paintEvent(event);
    if (!hasFocus())
        return;
    // The style draws no focus on a scroll bar: without this frame a person
    // who tabs onto it would not know where the keys go.
    QPainter p(this);
    p.setPen(QPen(palette().color(QPalette::Highlight), 2));
    p.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
}
