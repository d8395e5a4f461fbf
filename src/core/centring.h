#pragma once

// Offset that centres a window on the screen along one axis, in twips:
// (screen - window) rounded to a whole number first, then halved with
// truncation toward zero. A window wider than the screen gets a negative offset.
int centredOffset(double screenTwips, double windowTwips);
