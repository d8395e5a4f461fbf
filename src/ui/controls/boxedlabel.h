#pragma once

#include <QLabel>

// A centred caption in a sunken single border on the window's background.
class BoxedLabel : public QLabel {
    Q_OBJECT
public:
    BoxedLabel(const QString &text, const QRect &geometry, QWidget *parent);
};
