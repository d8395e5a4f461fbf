#pragma once

#include "core/progressmodel.h"

#include <QProgressBar>

// A position bar with real Min, Max and Value; refusals come back as false.
class ProgressBar : public QProgressBar {
    Q_OBJECT
public:
    explicit ProgressBar(QWidget *parent = nullptr);

    const ProgressModel &range() const { return model_; }
    bool setMin(double min);
    bool setMax(double max);
    bool setValue(double value);

private:
    void sync();

    ProgressModel model_;
};
