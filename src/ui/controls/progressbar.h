#pragma once

#include "core/progressmodel.h"

#include <QProgressBar>

// A position bar: shows a ProgressModel's value between its Min and Max.
class ProgressBar : public QProgressBar {
    Q_OBJECT
public:
    explicit ProgressBar(QWidget *parent = nullptr);

    void show(const ProgressModel &model);
};
