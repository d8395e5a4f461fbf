#pragma once

// Offset that centres a window on the screen along one axis, in twips:
// (screen - window) rounded to a whole number first, then halved with
// truncation toward zero. A window wider than the screen gets a negative offset.
int centredOffset(double screenTwips, double windowTwips);

// Where a window's left edge goes, in twips, so that a window that has grown
// stays on the screen: moved left just as far as its right edge reaches past
// the screen's, never past the screen's left edge; unchanged when it fits.
double leftOnScreen(double left, double windowTwips, double screenTwips);
