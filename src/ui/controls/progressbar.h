#pragma once

#include "core/progressmodel.h"

#include <QWidget>

// A position bar: a sunken box filled from the left to a ProgressModel's
// value between its Min and Max. It is drawn here, pixel by pixel (a
// style's progress bar may move in chunks), and repaints only when the
// filled width changes.
class ProgressBar : public QWidget {
    Q_OBJECT
public:
    explicit ProgressBar(QWidget *parent = nullptr);

    void show(const ProgressModel &model);
    // How many pixels are filled.
    int filledWidth() const { return filled_; }
    // How far the bar is filled, in per cent.
    double percent() const { return fraction_ * 100; }
    // The value at which one more pixel fills; above Max when none will.
    double nextChange(const ProgressModel &model) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QRect inside() const;
    int widthFor(double fraction) const;

    double fraction_ = 0;
    int filled_ = 0;
};
