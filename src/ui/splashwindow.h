#pragma once

#include <QTimer>
#include <QWidget>

class TwipsGeometry;

// The splash: on screen only while the main window loads. Its timer's first
// tick (or Escape) asks for the main window.
class SplashWindow : public QWidget {
    Q_OBJECT
public:
    SplashWindow(const TwipsGeometry &geometry, QWidget *parent = nullptr);

    QTimer startTimer;

signals:
    void loadMainWindow();

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
};
