/*
 * Halves the rounded difference; -5 twips gives -2, not -3.
 */
#include "core/centring.h"

#include "core/twips.h"

int centredOffset(double screenTwips, double windowTwips)
{
    const long difference = static_cast<long>(roundHalfEven(screenTwips - windowTwips));
    return static_cast<int>(difference / 2);  // C++ division truncates toward zero
}
