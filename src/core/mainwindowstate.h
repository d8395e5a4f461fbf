#pragma once

#include "core/toolbarstate.h"

#include <QString>

// The main window's frame as the program's rules see it: geometry in twips,
// the two layout marks of the File menu, the current tab and the toolbar.
// What the tabs and panels show is each feature's own state. The window class
// shows this and reports what the user does; it decides nothing.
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
    ToolbarState toolbar;
};
