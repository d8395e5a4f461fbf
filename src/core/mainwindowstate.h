#pragma once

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

    double left = 0;
    double top = 0;
    double width = kDesignedWidth;
    double height = kDesignedHeight;
    bool hrmChecked = false;
    bool lrmChecked = false;
    int currentTab = 0;
    int frame17Top = 6000;  // the in-tab viewer waits below the page
    bool lcmEnabled = false;
    ToolbarState toolbar;
};

// The caption of each tab of the main window, by index.
QString tabCaption(int tab);
