#pragma once

// Places and sizes are kept in twips, 1/1440 inch: 15 a pixel at 96 dpi.

// Rounds to the nearest whole number, halves to the even neighbour.
double roundHalfEven(double value);

// Twips per pixel for a screen's logical dots per inch.
double twipsPerPixelForDpi(double logicalDpi);

// Whole pixels for a length in twips at the given scale.
int twipsToPixels(double twips, double twipsPerPixel);
