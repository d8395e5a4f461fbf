#pragma once

#include "core/ports/screen.h"

// The primary screen as Qt reports it, in device-independent pixels.
class QtScreen : public Screen {
public:
    double widthTwips() const override;
    double heightTwips() const override;
    double twipsPerPixelX() const override;
    double devicePixelRatio() const override;
};
