/*
 * Turns a model's value into a whole number of filled pixels and draws that many from the left.
 * show() compares the new count with the stored one and asks for a repaint of just the strip
 * between them, while paintEvent() reads the stored count and needs no model. The fraction is kept
 * as well, so a resize can work out the count again.
 */
#include "ui/controls/progressbar.h"

#include <QPainter>
#include <QResizeEvent>
#include <qdrawutil.h>

#include <algorithm>
#include <cmath>

namespace {
constexpr int kBorder = 2;

double fractionOf(const ProgressModel &model)
{
    // A range of zero or negative length counts as an empty bar, which also rules out a division
    // by zero.
    const double span = model.max() - model.min();
    return span > 0 ? std::clamp((model.value() - model.min()) / span, 0.0, 1.0) : 0.0;
}
}  // namespace

ProgressBar::ProgressBar(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);  // every pixel is painted here
}

QRect ProgressBar::inside() const { return rect().adjusted(kBorder, kBorder, -kBorder, -kBorder); }

int ProgressBar::widthFor(double fraction) const { return int(std::floor(fraction * inside().width())); }

void ProgressBar::show(const ProgressModel &model)
{
    fraction_ = fractionOf(model);
    const int filled = widthFor(fraction_);
    if (filled == filled_)
        return;
    // Only the pixels that change are painted again.
    const QRect in = inside();
    update(QRect(in.left() + std::min(filled, filled_), in.top(), std::abs(filled - filled_), in.height()));
    filled_ = filled;
}

double ProgressBar::nextChange(const ProgressModel &model) const
{
    const int width = inside().width();
    if (width <= 0)
        return model.max() + 1;
    // Turns a pixel count back into a value: 100 pixels wide with a range of 0 to 200, a value of
    // 50 fills 25 pixels, and the 26th is due at 52.
    const double nextFraction = double(widthFor(fractionOf(model)) + 1) / width;
    return model.min() + nextFraction * (model.max() - model.min());
}

void ProgressBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    qDrawShadePanel(&p, rect(), palette(), true, 1);
    p.fillRect(rect().adjusted(1, 1, -1, -1) , palette().window());
    const QRect in = inside();
    p.fillRect(QRect(in.left(), in.top(), filled_, in.height()), palette().highlight());
}

void ProgressBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    filled_ = widthFor(fraction_);
}
