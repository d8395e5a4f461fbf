#pragma once

#include "core/listselection.h"
#include "core/scrollmodel.h"

#include <QSizeF>
#include <QString>

// One image area of a viewer panel: the picture it holds, its size in twips
// (the picture's own, the area's when stretched, or zoomed), and the two
// scroll bars whose values are the picture's offsets.
struct ImageAreaState {
    static constexpr double kAreaWidth = 4515;
    static constexpr double kAreaHeight = 3315;

    QString picturePath;  // empty: nothing shown yet
    QSizeF naturalTwips;
    float width = 0;  // twips, kept in single precision
    float height = 0;
    bool stretch = false;
    ScrollModel horizontal;
    ScrollModel vertical;
};

// The full-screen window: open or not, and what it took when it opened.
struct FullScreenState {
    bool open = false;
    QString path;
    bool stretch = false;
};

// Everything the image viewer shows: the Image tab's list and preview, the
// side panel and the in-tab panel with their "Stretch to Window" boxes, and
// the full-screen window.
struct ViewerState {
    static constexpr int kInTabPanelHiddenTop = 6000;  // below the page, out of sight

    ListSelection list;  // the Image tab's file list
    QString previewPath;
    QString viewedPath;  // the picture last viewed: full screen shows it
    bool sidePanelOpen = false;  // the wide window has been centred for the side panel
    ImageAreaState side{{}, {}, 4395, 3315, false, {}, {}};
    ImageAreaState inTab{{}, {}, 4155, 3315, false, {}, {}};
    bool sideStretch = false;
    bool inTabStretch = false;
    int inTabPanelTop = kInTabPanelHiddenTop;
    bool inTabPanelVisible = true;
    // The File menu's logo changer works on a picture being viewed.
    bool logoMenuEnabled = false;
    FullScreenState fullScreen;
};
