#pragma once

#include "core/mediakind.h"

#include <QString>

struct AppState;
struct MainWindowState;
struct ToolbarState;
class Messages;
class Screen;

// Where a request to open a file by its path comes from: it decides the
// kind's table, whether the kind's tab comes forward, and where the window
// goes when the file is done.
enum class OpenOrigin {
    CommandLine,  // the file named at start: its tab is chosen at the first activation
    OpenButton,   // the toolbar's Open on the search tab, given the found entry selected
    Found,        // a found entry opened; the search tab comes back when it has played
    FoundToStay,  // a found entry opened by a double click in the narrow layout
};

// What a feature (the viewer, the players, the search, the file commands,
// the logo changer) may use of the session: what the features share, the
// main window's frame, and the ports every feature uses. The session
// implements it; a feature sees nothing else of the session.
//
// A feature changes the frame through the calls below; the session keeps the
// change at once (a feature reads back what it set), and tells the window
// what changed once the feature's update is over: a feature holds an Update
// while it works, so the window never runs in the middle of it.
class FeatureContext {
public:
    // Holds the session's signals back until the outermost Update ends.
    class [[nodiscard]] Update {
    public:
        explicit Update(FeatureContext &context) : context_(context) { context_.beginUpdate(); }
        ~Update() { context_.endUpdate(); }
        Update(const Update &) = delete;
        Update &operator=(const Update &) = delete;

    private:
        FeatureContext &context_;
    };

    virtual const AppState &shared() const = 0;
    // The file the kind's commands act on from now on.
    virtual void setCurrentFile(MediaKind kind, const QString &path) = 0;
    // Opens a file in the tab of its kind, once the asking feature's update
    // is over.
    virtual void open(const QString &path, OpenOrigin origin) = 0;

    // The frame: place, width, layout marks, current tab and toolbar.
    virtual const MainWindowState &window() const = 0;
    // Brings the tab forward as the user's click on it does.
    virtual void setCurrentTab(int tab) = 0;
    // The narrow window, and the narrow layout marked as chosen: for a screen
    // too low for the wide one.
    virtual void fallBackToNarrowLayout() = 0;
    virtual void setWindowWidth(double twips) = 0;
    // The window centred on the screen: both ways, or across only.
    virtual void centreWindow() = 0;
    virtual void centreWindowAcross() = 0;
    virtual void setToolbar(const ToolbarState &toolbar) = 0;

    // Drive C's folder, or empty when there is no usable drive C.
    virtual QString driveC() const = 0;
    virtual const Screen &screen() const = 0;
    virtual Messages &messages() = 0;

protected:
    ~FeatureContext() = default;
    virtual void beginUpdate() = 0;
    virtual void endUpdate() = 0;
};
