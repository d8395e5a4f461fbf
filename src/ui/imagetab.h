#pragma once

#include "ui/controls/twipsgeometry.h"

#include <QWidget>

class BrowserPane;
class LogoPanel;
class Drives;
class PictureQueues;
class PictureView;
class ViewerPanel;

// The "Image" page: drive, folder and file lists for still images, the
// preview, and the in-tab viewer that waits below the page until it is used.
class ImageTab : public QWidget {
    Q_OBJECT
public:
    ImageTab(const TwipsGeometry &geometry, Drives &drives, const PictureQueues &pictures, QWidget *parent = nullptr);

    // Moves the in-tab viewer to its place, in twips from the page's top.
    void setInTabPanelTop(int top);
    // Moves the logo changer's panel likewise.
    void setLogoPanelTop(int top);

    BrowserPane *browser;
    PictureView *preview;
    ViewerPanel *inTabPanel;
    LogoPanel *logoPanel;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    TwipsGeometry g_;
};
