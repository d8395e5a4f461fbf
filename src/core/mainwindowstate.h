#pragma once

#include "core/mediakind.h"
#include "core/progressmodel.h"
#include "core/scrollmodel.h"

#include <array>

#include <QSizeF>
#include <QString>

// What the toolbar shows: five buttons' enabled states and three tool tips.
struct ToolbarState {
    bool openEnabled = true;
    bool closeEnabled = true;
    bool findEnabled = true;
    bool zoomInEnabled = true;
    bool zoomOutEnabled = true;
    QString openTip = QStringLiteral("Open");
    QString closeTip = QStringLiteral("Close");
    QString findTip = QStringLiteral("Find");

    bool operator==(const ToolbarState &) const = default;
};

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

// A browser tab's file list: the folder it shows, the entry selected
// (empty when none is), and its tool tip.
struct ListSelection {
    QString folder;
    QString name;
    QString tip;
};

// A player's position bar, whether its position timer is enabled, and
// whether its control holds a file (the timer's ticks matter only then).
struct PlayerState {
    ProgressModel bar;
    bool timerEnabled = true;
    bool fileOpen = false;
};

// The full-screen window: open or not, and what it took when it opened.
struct FullScreenState {
    bool open = false;
    QString path;
    bool stretch = false;
};

// The main window as the program's rules see it: geometry in twips, the two
// layout marks of the File menu, the current tab, the toolbar. The window
// class shows this and reports what the user does; it decides nothing.
struct MainWindowState {
    static constexpr double kNarrowWidth = 5940;
    static constexpr double kWideWidth = 10845;
    static constexpr double kDesignedWidth = 11625;
    static constexpr double kDesignedHeight = 5985;
    static constexpr int kTabCount = 6;
    static constexpr int kSearchTab = 4;
    static constexpr int kAboutTab = 5;

    // Whether the main window is shown (not shrunk to the tray, not replaced
    // by the About window), and whether the About window is open.
    bool mainShown = true;
    bool aboutOpen = false;

    double left = 0;
    double top = 0;
    double width = kDesignedWidth;
    double height = kDesignedHeight;
    bool wideLayoutChecked = false;
    bool narrowLayoutChecked = false;
    int currentTab = 0;
    int inTabPanelTop = 6000;  // the in-tab viewer waits below the page
    bool inTabPanelVisible = true;
    // The logo changer's panel (open at top 100), the screen chosen in it
    // (start-up 0, shut-down 1, turn-off 2), and the logo file it previews,
    // read afresh at each of the loads counted here.
    int logoPanelTop = 6000;
    int logoScreen = 1;
    QString logoPreviewPath;
    int logoPreviewLoads = 0;
    bool logoMenuEnabled = false;
    ToolbarState toolbar;

    // The four browser tabs' file lists (File1 to File4), the Image tab's
    // preview, and the three players (Music, Sound, MCI).
    std::array<ListSelection, 4> lists;
    QString previewPath;
    std::array<PlayerState, 3> players;

    // The search tab: the kind chosen under "Search For" and the found
    // list's tool tip.
    MediaKind searchKind = MediaKind::Image;
    QString foundTip;

    // The viewer panels: the side panel (Image3) and the in-tab one (Image1),
    // their "Stretch to Window" boxes, and the full-screen window.
    ImageAreaState side{{}, {}, 4395, 3315, false, {}, {}};
    ImageAreaState inTab{{}, {}, 4155, 3315, false, {}, {}};
    bool sideStretch = false;
    bool inTabStretch = false;
    FullScreenState fullScreen;
};

// The caption of each tab of the main window, by index.
QString tabCaption(int tab);
