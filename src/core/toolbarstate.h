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

enum class ToolbarVariant { TabClick, FirstActivation };

// Sets the toolbar for the tab now in front. zoomCondition: the in-tab viewer
// stands at its opened place or the side panel holds an image. The two
// variants differ only in what they do to the Zoom buttons.
void applyToolbarState(ToolbarState &toolbar, int tab, bool zoomCondition, ToolbarVariant variant);

// The tool tips of Open, Close and Find for one of the four browser tabs
// (or any tab, by its caption): "Open Image", "Close Music", "Find MCI".
void setTipsForTab(ToolbarState &toolbar, int tab);

// The caption of each tab of the main window, by index.
QString tabCaption(int tab);
