/*
 * Sets the buttons and tips for the tab in front by changing the caller's ToolbarState in place.
 * The About and search tabs return early with fixed button states, while the browser tabs take
 * their tips from setTipsForTab and differ in the Zoom buttons. Fields a branch does not set keep
 * their earlier values, so the result depends on the toolbar passed in.
 */
#include "core/toolbarstate.h"

#include "core/mainwindowstate.h"

namespace {

void setZoom(ToolbarState &toolbar, bool enabled)
{
    toolbar.zoomInEnabled = enabled;
    toolbar.zoomOutEnabled = enabled;
}

}  // namespace

QString tabCaption(int tab)
{
    static const char *const captions[MainWindowState::kTabCount] = {"Image", "Music", "Sound",
                                                                     "MCI", "MediaAgent", "About"};
    return tab >= 0 && tab < MainWindowState::kTabCount ? QString::fromLatin1(captions[tab]) : QString();
}

void applyToolbarState(ToolbarState &toolbar, int tab, bool zoomCondition, ToolbarVariant variant)
{
    const bool firstActivation = variant == ToolbarVariant::FirstActivation;
    if (tab == MainWindowState::kAboutTab) {
        // The tips keep the previous tab's wording here.
        toolbar.openEnabled = toolbar.closeEnabled = toolbar.findEnabled = false;
        setZoom(toolbar, false);
        return;
    }
    toolbar.openEnabled = toolbar.closeEnabled = toolbar.findEnabled = true;
    if (tab == MainWindowState::kSearchTab) {
        setZoom(toolbar, false);
        toolbar.openTip = QStringLiteral("Open Selected");
        toolbar.closeTip = QStringLiteral("Cancel Search");
        toolbar.findTip = QStringLiteral("Start Search");
        return;
    }
    setTipsForTab(toolbar, tab);
    // A TabClick on tab 0 with zoomCondition false leaves Zoom as it was; on the other browser
    // tabs it does so whatever zoomCondition says.
    if (tab == 0) {
        if (zoomCondition)
            setZoom(toolbar, true);
        else if (firstActivation)
            setZoom(toolbar, false);
    } else if (firstActivation) {
        setZoom(toolbar, false);
    }
}

void setTipsForTab(ToolbarState &toolbar, int tab)
{
    const QString caption = tabCaption(tab);
    toolbar.openTip = QStringLiteral("Open ") + caption;
    toolbar.closeTip = QStringLiteral("Close ") + caption;
    toolbar.findTip = QStringLiteral("Find ") + caption;
}
