#pragma once

#include "core/scrollmodel.h"

#include <QScrollBar>

// A scroll bar that shows a ScrollModel, whose Min stays at the left or top
// end even when it lies above Max. moved() reports what the user does, on
// every step and all along a drag of the thumb.
class ScrollBar : public QScrollBar {
    Q_OBJECT
public:
    explicit ScrollBar(Qt::Orientation orientation, QWidget *parent = nullptr);

    void show(const ScrollModel &model);

signals:
    void moved(int value);

private:
    bool showing_ = false;
    bool reversed_ = false;
};
