/*
 * Holds a value between two ends given in either order.
 */
#include "core/scrollmodel.h"

#include <algorithm>

bool ScrollModel::clampValue()
{
    // With Min 10 and Max 0 the bounds are 0 and 10, so a value of 15 becomes 10.
    const int clamped = std::clamp(value_, lowest(), highest());
    if (clamped == value_)
        return false;
    value_ = clamped;
    return true;
}

bool ScrollModel::setMin(int min)
{
    min_ = min;
    return clampValue();
}

bool ScrollModel::setMax(int max)
{
    max_ = max;
    return clampValue();
}

bool ScrollModel::setValue(int value, bool *refused)
{
    const bool outside = value < lowest() || value > highest();
    if (refused)
        *refused = outside;
    // An unchanged value returns false as well; only refused tells the two cases apart.
    if (outside || value == value_)
        return false;
    value_ = value;
    return true;
}
