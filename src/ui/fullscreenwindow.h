#pragma once

#include <QList>
#include <QWidget>

class PictureQueues;
class PictureView;
struct FullScreenState;

// The full-screen window: black, covering the whole screen, the viewed
// picture at its natural size in the top left corner or stretched to the
// screen. A click, or Escape, closes it.
class FullScreenWindow : public QWidget {
    Q_OBJECT
public:
    FullScreenWindow(const PictureQueues &pictures, double twipsPerPixel, QWidget *parent = nullptr);

    // `decoded`: views that may already hold the picture's pixels.
    void show(const FullScreenState &state, const QList<const PictureView *> &decoded = {});

    PictureView *full;

signals:
    void closeRequested();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool stretch_ = false;
};
