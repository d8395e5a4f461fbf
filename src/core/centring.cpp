/*
 * Pure arithmetic on window positions in twips, one axis at a time.
 */
#include "core/centring.h"

#include "core/twips.h"

#include <algorithm>

int centredOffset(double screenTwips, double windowTwips)
{
    const long difference = static_cast<long>(roundHalfEven(screenTwips - windowTwips));
    // A difference of -5 gives -2, not -3.
    return static_cast<int>(difference / 2);  // C++ division truncates toward zero
}

double leftOnScreen(double left, double windowTwips, double screenTwips)
{
    if (left + windowTwips <= screenTwips)
        return left;
    return std::max(0.0, screenTwips - windowTwips);
}
