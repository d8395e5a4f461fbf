#pragma once

#include "core/scrollmodel.h"

#include <QScrollBar>

// A scroll bar whose Min stays at the left or top end even when it lies above
// Max. change() follows every value change (range or user); scroll() repeats
// while the thumb is dragged.
class ScrollBar : public QScrollBar {
    Q_OBJECT
public:
    explicit ScrollBar(Qt::Orientation orientation, QWidget *parent = nullptr);

    const ScrollModel &range() const { return model_; }
    void setMin(int min);
    void setMax(int max);
    void setSteps(int small, int large);

signals:
    void change(int value);
    void scroll(int value);

private:
    void sync();

    ScrollModel model_;
    bool syncing_ = false;
};
