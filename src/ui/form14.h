#pragma once

#include <QWidget>

class TwipsGeometry;

// The About window: a picture with the decorative strip down its left edge,
// no title bar. It stands in for the main window until it is double-clicked.
class Form14 : public QWidget {
    Q_OBJECT
public:
    static constexpr double kWidthTwips = 4725;
    static constexpr double kHeightTwips = 3555;

    explicit Form14(const TwipsGeometry &geometry, QWidget *parent = nullptr);

signals:
    // A double click on the window, or the window manager closing it (Alt+F4):
    // either way the main window comes back.
    void dblClicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
};
