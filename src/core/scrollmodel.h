#pragma once

// A scroll bar's range and value. Min stays at the left or top end even when it
// lies above Max, so the value may run either way. The range is 32-bit: any
// picture can be scrolled into view. A new range pulls the value into it; every
// setter says whether the value changed, which the bar reports as Change.
class ScrollModel {
public:
    int min() const { return min_; }
    int max() const { return max_; }
    int value() const { return value_; }
    int lowest() const { return min_ < max_ ? min_ : max_; }
    int highest() const { return min_ < max_ ? max_ : min_; }
    bool reversed() const { return min_ > max_; }

    bool setMin(int min);
    bool setMax(int max);
    // A value outside the range is refused: returns false and changes nothing.
    bool setValue(int value, bool *refused = nullptr);

private:
    bool clampValue();

    int min_ = 0;
    int max_ = 0;
    int value_ = 0;
};
