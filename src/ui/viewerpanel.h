#pragma once

#include "core/viewerstate.h"
#include "ui/controls/twipsgeometry.h"

#include <QWidget>

class FlatButton;
class PictureQueues;
class PictureView;
class QCheckBox;
class ScrollBar;

// A viewer panel: an image area that clips the picture, two scroll bars,
// a "Stretch to Window" box and a "Full Screen" button. It shows an
// ImageAreaState and reports what the user does.
class ViewerPanel : public QWidget {
    Q_OBJECT
public:
    // Where the parts sit, in twips from the panel's top left corner.
    struct Layout {
        QRectF clip, vertical, horizontal, check, button;
    };
    static Layout sidePanel();
    static Layout inTabPanel();

    ViewerPanel(const Layout &layout, const TwipsGeometry &geometry, const PictureQueues &pictures,
                QWidget *parent = nullptr);

    void show(const ImageAreaState &area, bool checked);

    QWidget *clip;  // Picture1, or SSPanel3
    PictureView *image;  // Image3, or Image1
    ScrollBar *verticalBar;
    ScrollBar *horizontalBar;
    QCheckBox *stretchBox;
    FlatButton *fullScreenButton;

signals:
    void fullScreenRequested();
    void contextMenuRequested(const QPoint &globalPos);
    void stretchClicked(bool checked);
    void scrolled(bool horizontal, int value);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    // The Menu key and Shift+F10 on any of the panel's controls open its pop-up.
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    TwipsGeometry g_;
    bool clipPressed_ = false;
};
