#include "ui/controls/progressbar.h"

#include <cmath>

namespace {
constexpr int kSteps = 10000;  // QProgressBar counts in ints; the bar shows a fraction
}

ProgressBar::ProgressBar(QWidget *parent) : QProgressBar(parent)
{
    setTextVisible(false);
    setRange(0, kSteps);
    setValue(0);
}

void ProgressBar::show(const ProgressModel &model)
{
    const double span = model.max() - model.min();
    const double fraction = span > 0 ? (model.value() - model.min()) / span : 0.0;
    const int step = static_cast<int>(std::lround(fraction * kSteps));
    if (step != value())
        setValue(step);
}
