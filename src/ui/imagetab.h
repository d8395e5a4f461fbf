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
//
// What a person cannot see is hidden, not only out of sight: a panel parked
// below the page, and a control wholly under a panel shown above it, can take
// no focus and no key.
class ImageTab : public QWidget {
    Q_OBJECT
public:
    ImageTab(const TwipsGeometry &geometry, Drives &drives, const PictureQueues &pictures, QWidget *parent = nullptr);

    // Moves the in-tab viewer to its place, in twips from the page's top, and
    // shows it there when `shown` and it is on the page.
    void setInTabPanel(int top, bool shown);
    // Moves the logo changer's panel likewise; it is shown while on the page.
    void setLogoPanelTop(int top);

    BrowserPane *browser;
    PictureView *preview;
    ViewerPanel *inTabPanel;
    LogoPanel *logoPanel;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // Shows each control a person can see and hides the others.
    void keepInSight();

    TwipsGeometry g_;
    bool inTabPanelShown_ = true;
};
