#pragma once

#include "core/scrollmodel.h"

#include <QScrollBar>

// A scroll bar that shows a ScrollModel, whose Min stays at the left or top
// end even when it lies above Max. moved() reports what the user does, on
// every step and all along a drag of the thumb. While there is anything to
// scroll, Tab stops on it (a click leaves the focus where it was), the arrow
// keys, Page Up, Page Down, Home and End move it, and a frame shows it has
// the keyboard.
class ScrollBar : public QScrollBar {
    Q_OBJECT
public:
    explicit ScrollBar(Qt::Orientation orientation, QWidget *parent = nullptr);

    void show(const ScrollModel &model);

signals:
    void moved(int value);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool showing_ = false;
    bool reversed_ = false;
};
