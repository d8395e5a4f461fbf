#pragma once

// The screen the program's windows are placed on, measured in twips.
class Screen {
public:
    virtual ~Screen() = default;
    virtual double widthTwips() const = 0;
    virtual double heightTwips() const = 0;
    virtual double twipsPerPixelX() const = 0;
    // Device pixels a twips pixel holds: 2 on a dense screen that Qt scales.
    virtual double devicePixelRatio() const = 0;
};
