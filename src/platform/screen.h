#pragma once

// The screen the program's windows are placed on, measured in twips.
class Screen {
public:
    virtual ~Screen() = default;
    virtual double widthTwips() const = 0;
    virtual double heightTwips() const = 0;
    virtual double twipsPerPixelX() const = 0;
};
