#pragma once

#include <QToolButton>

// A flat toolbar button: no frame until the pointer is over it.
class FlatButton : public QToolButton {
    Q_OBJECT
public:
    FlatButton(const QIcon &icon, const QString &toolTip, QWidget *parent = nullptr);
};
