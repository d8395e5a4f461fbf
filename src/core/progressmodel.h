#pragma once

// A progress bar's Min, Max and Value, reals, starting at 0 to 100. It refuses
// a Max not above Min, a Min not below Max and a Value outside Min to Max:
// the setter returns false and nothing changes. A new Max below the value
// lowers the value to it.
class ProgressModel {
public:
    double min() const { return min_; }
    double max() const { return max_; }
    double value() const { return value_; }

    bool setMin(double min);
    bool setMax(double max);
    bool setValue(double value);

private:
    double min_ = 0;
    double max_ = 100;
    double value_ = 0;
};
