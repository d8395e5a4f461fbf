#pragma once

#include "core/viewerstate.h"

#include <QObject>
#include <QString>

class FeatureContext;
class PictureLoader;

// The image routines: the Image tab's list, the two viewer panels, the
// stretch commands, zoom and full screen. The viewer owns what they show and
// says when it changed; the window's width, place and toolbar it sets through
// the session.
class ImageViewer : public QObject {
    Q_OBJECT
public:
    enum class Centring { None, Once, Fully };
    static constexpr int kOpenedTop = 100;  // the in-tab panel opened over the page

    ImageViewer(FeatureContext &context, const PictureLoader &pictures) : context_(context), pictures_(pictures) {}

    const ViewerState &state() const { return state_; }
    // The Zoom buttons have a picture to act on: the in-tab panel stands
    // opened or the side panel has been opened.
    bool zoomAllowed() const { return state_.inTabPanelTop == kOpenedTop || state_.sidePanelOpen; }

    // The Image tab's file list.
    void fileSelected(const QString &folder, const QString &fileName);
    void openSelected();  // a double click, or Enter, on the list
    void openImage();     // the toolbar's Open on the Image tab
    // Opens a picture named by path (the command line, the search), bringing
    // the Image tab forward first when asked; the list's current file stays.
    void open(const QString &path, bool selectTab);

    // The list's and the panels' pop-up menus and boxes.
    void viewImage();
    void viewImageStretched();
    void sideStretchClicked(bool checked);
    void inTabStretchClicked(bool checked);
    void stretchImage();
    void unstretchImage();

    void closeImage();  // the toolbar's Close on the Image tab
    void closeFile();   // "Close File"

    void zoomIn();
    void zoomOut();

    void openFullScreen();
    void closeFullScreen();

    // A scroll bar moved by the user: its value is the picture's offset.
    void scroll(bool sidePanel, bool horizontal, int value);

    // The wide layout chosen: the in-tab panel goes below the page.
    void moveInTabPanelAway();
    // The logo changer's panel opened over the in-tab panel, and closed.
    void coverInTabPanel();
    void uncoverInTabPanel();

signals:
    void changed();

private:
    void viewSequence(int offset, Centring centring, bool viewedAfterLoad, bool checkBoxesFirst);
    void setSideStretchBox(bool checked);
    void setInTabStretchBox(bool checked);
    void modeFallBack();
    void centre(Centring centring);
    void loadInto(ImageAreaState &area, const QString &path);
    // Loads the picture into the area, notes it as viewed if asked, sets the bars.
    void showIn(ImageAreaState &area, const QString &path, bool recordViewed);
    void setZoomEnabled(bool enabled);
    void narrow();
    QString selectedPath() const;

    FeatureContext &context_;
    const PictureLoader &pictures_;
    ViewerState state_;
};
