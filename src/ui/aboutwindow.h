#pragma once

#include <QWidget>

class TwipsGeometry;

// The About window: a picture with the decorative strip down its left edge,
// no title bar. It stands in for the main window until it is double-clicked.
class AboutWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr double kWidthTwips = 4725;
    static constexpr double kHeightTwips = 3555;

    explicit AboutWindow(const TwipsGeometry &geometry, QWidget *parent = nullptr);

signals:
    // A double click on the window, Escape, Enter or Space on it, or the
    // window manager closing it (Alt+F4): either way the main window comes back.
    void doubleClicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
};
