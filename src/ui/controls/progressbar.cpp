#include "ui/controls/progressbar.h"

#include <cmath>

namespace {
constexpr int kSteps = 10000;  // QProgressBar counts in ints; the bar shows a fraction
}

ProgressBar::ProgressBar(QWidget *parent) : QProgressBar(parent)
{
    setTextVisible(false);
    QProgressBar::setRange(0, kSteps);
    sync();
}

bool ProgressBar::setMin(double min)
{
    const bool ok = model_.setMin(min);
    sync();
    return ok;
}

bool ProgressBar::setMax(double max)
{
    const bool ok = model_.setMax(max);
    sync();
    return ok;
}

bool ProgressBar::setValue(double value)
{
    const bool ok = model_.setValue(value);
    sync();
    return ok;
}

void ProgressBar::sync()
{
    const double span = model_.max() - model_.min();
    const double fraction = span > 0 ? (model_.value() - model_.min()) / span : 0.0;
    const int step = static_cast<int>(std::lround(fraction * kSteps));
    if (step != QProgressBar::value())
        QProgressBar::setValue(step);
}
