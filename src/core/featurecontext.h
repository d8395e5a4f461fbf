#pragma once

#include <QString>

struct AppState;
struct ToolbarState;
class Messages;
class Screen;

// What a feature (the viewer, the players, the search, the file commands,
// the logo changer) may use of the session: the paths and flags the tabs
// share, the current tab, the main window's width, place and layout marks,
// the toolbar, the settings files, and the ports every feature uses. The
// session implements it; a feature sees nothing else of the session, and a
// change made here is shown by the session, not by the feature.
class FeatureContext {
public:
    virtual AppState &shared() = 0;

    virtual int currentTab() const = 0;
    // Raises the tab click, as the user's click does.
    virtual void setCurrentTab(int tab) = 0;

    virtual bool wideLayoutChecked() const = 0;
    virtual bool narrowLayoutChecked() const = 0;
    // The narrow window, and the narrow layout marked as chosen: for a screen
    // too low for the wide one.
    virtual void fallBackToNarrowLayout() = 0;
    virtual void setWindowWidth(double twips) = 0;
    // The window centred on the screen: both ways, or across only.
    virtual void centreWindow() = 0;
    virtual void centreWindowAcross() = 0;

    virtual const ToolbarState &toolbar() const = 0;
    virtual void setToolbar(const ToolbarState &toolbar) = 0;

    // A file in drive C's root, or empty when there is no usable drive C.
    virtual QString settingsFile(const QString &name) const = 0;
    virtual QString driveC() const = 0;
    // Opens openPath in the tab of its kind, by the search's table.
    virtual void openFoundPath() = 0;

    virtual const Screen &screen() const = 0;
    virtual Messages &messages() = 0;

protected:
    ~FeatureContext() = default;
};
