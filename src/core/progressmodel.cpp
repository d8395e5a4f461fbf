/*
 * Guards a numeric range and the value in it, testing each request before storing anything.
 */
#include "core/progressmodel.h"

#include <cmath>

bool ProgressModel::setMin(double min)
{
    if (!std::isfinite(min) || !(min < max_))
        return false;
    min_ = min;
    if (value_ < min_)
        value_ = min_;
    return true;
}

bool ProgressModel::setMax(double max)
{
    if (!std::isfinite(max) || !(max > min_))
        return false;
    max_ = max;
    if (value_ > max_)
        value_ = max_;
    return true;
}

bool ProgressModel::setValue(double value)
{
    // Written as a negated test so that NaN, which fails either comparison, is refused too.
    if (!(value >= min_ && value <= max_))
        return false;
    value_ = value;
    return true;
}
