#pragma once

#include "core/ports/screen.h"

// A screen of any size, given in pixels at a given density.
class FakeScreen : public Screen {
public:
    FakeScreen(int widthPixels = 1024, int heightPixels = 768, double twipsPerPixel = 15)
        : width_(widthPixels), height_(heightPixels), tpp_(twipsPerPixel)
    {
    }
    double widthTwips() const override { return width_ * tpp_; }
    double heightTwips() const override { return height_ * tpp_; }
    double twipsPerPixelX() const override { return tpp_; }
    double devicePixelRatio() const override { return dpr_; }

    int width_;
    int height_;
    double tpp_;
    double dpr_ = 1;
};
