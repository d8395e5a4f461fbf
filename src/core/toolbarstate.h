#pragma once

#include "core/mainwindowstate.h"

enum class ToolbarVariant { TabClick, FirstActivation };

// Sets the toolbar for the tab now in front. zoomCondition: the in-tab viewer
// stands at its opened place or the side panel holds an image. The two
// variants differ only in what they do to the Zoom buttons.
void applyToolbarState(ToolbarState &toolbar, int tab, bool zoomCondition, ToolbarVariant variant);

// The tool tips of Open, Close and Find for one of the four browser tabs
// (or any tab, by its caption): "Open Image", "Close Music", "Find MCI".
void setTipsForTab(ToolbarState &toolbar, int tab);
