#pragma once

#include "core/appstate.h"
#include "core/featurecontext.h"
#include "core/filecommands.h"
#include "core/imageviewer.h"
#include "core/logochanger.h"
#include "core/mainwindowstate.h"
#include "core/mediakind.h"
#include "core/mediasearch.h"
#include "core/playback.h"
#include "core/ports/messages.h"

#include <QObject>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <optional>

class DriveC;
class MediaDevice;
class Messages;
class PictureLoader;
class Screen;
class TextEditor;
class Trash;

// The ports the program's rules talk to, chosen once at start.
struct Ports {
    Screen &screen;
    Messages &messages;
    DriveC &driveC;
    PictureLoader &pictures;
    MediaDevice &musicDevice;
    MediaDevice &soundDevice;
    MediaDevice &videoDevice;
    TextEditor &editor;
    Trash &trash;
};

// What the features share, and the features. The session owns what is open:
// every open by path goes through open(), and the current file of each kind
// is set through it. It keeps the main window's frame (its place, width,
// layout marks, current tab and toolbar) and the start-up, layout and About
// routines; each feature keeps its own state and says when it changed. The
// session raises one signal for each part of the frame that changed, once
// the update that changed it is over.
class Session : public QObject, public FeatureContext {
    Q_OBJECT
public:
    static inline const QString kMainCaption = QStringLiteral("Tarnivox 98 1.0 Beta 1");

    Session(Ports ports, QString argumentText, QObject *parent = nullptr);

    const AppState &state() const { return state_; }
    const MainWindowState &window() const override { return window_; }
    QString driveC() const override { return driveC_; }
    ImageViewer &image() { return image_; }
    const ImageViewer &image() const { return image_; }
    Playback &playback() { return playback_; }
    const Playback &playback() const { return playback_; }
    MediaSearch &search() { return search_; }
    const MediaSearch &search() const { return search_; }
    FileCommands &files() { return files_; }
    LogoChanger &logos() { return logos_; }
    const LogoChanger &logos() const { return logos_; }
    // A file in drive C's root, or empty when there is no usable drive C.
    QString settingsFile(const QString &name) const;
    // The program is ending: a running search stops before its next folder.
    void stopSearching() { search_.stopBeforeNextFolder(); }

    // Start-up window: makes sure the Windows directory file holds a directory.
    // When drive C cannot be used it says so once and goes on without one.
    void preload();
    // Splash: reads the Windows directory from its file.
    void loadSplash();
    // Main window load, between the tray and hiding the splash.
    void loadMainWindow();
    // Main window activation; acts only the first time.
    void activateMainWindow();

    // The layout setting file and the two layout commands of the File menu.
    void readLayoutSetting();
    void useWideLayout();
    void useNarrowLayout();

    // Command-line open, and the tab it chooses at the first activation.
    void openCommandLineFile();
    void chooseTabForOpenPath();

    // Opens a file by its path in the tab of its kind: the one way a file is
    // opened by path. Asked by a feature while it works, the file opens once
    // the feature's update is over.
    void open(const QString &path, OpenOrigin origin) override;
    // The file last opened by path.
    const QString &openedPath() const { return openedPath_; }

    // The toolbar's Open and Close, by the tab in front. On the search tab
    // Open takes the found entry selected (empty when none is).
    void openClicked(const QString &selectedFound);
    void closeClicked();

    // Setting the current tab raises the tab click, as the user's click does.
    void setCurrentTab(int tab) override;
    void tabClicked();
    // The tab row took the focus: from now on an open by path brings its tab forward.
    void tabFocused() { selectTab_ = true; }

    void centreWindow() override;
    // Where a window of this size sits centred on the screen, in twips.
    QPointF centredPlace(QSizeF windowTwips) const;

    // The tray menu's and File menu's "Shrink to Tray", and "Restore from Tray":
    // the main window's visibility, nothing else.
    void shrinkToTray();
    void restoreFromTray();
    // Help: "General Information" opens readme.txt in the text editor.
    void openGeneralInformation();
    // The About tab's logo: the sixth double click opens the About window,
    // which stands in for the main window until it is double-clicked.
    void logoDoubleClicked();
    void aboutWindowDoubleClicked();
    // What the window class reports back: the user moved it; its real height.
    void windowMoved(double left, double top);
    void setWindowHeight(double height);

signals:
    // One for each part of the main window's frame: its place or width, the
    // File menu's layout marks, the tab in front, the toolbar.
    void geometryChanged();
    void layoutMarksChanged();
    void currentTabChanged(int tab);
    void toolbarChanged();
    // The main window or the About window was shown or hidden.
    void windowsShownChanged();

private:
    enum Change { Geometry = 1, LayoutMarks = 2, Tab = 4, Toolbar = 8 };
    // Writes the layout setting; a setting that cannot be kept is told once.
    void storeLayout(const QString &value);
    struct PendingOpen {
        QString path;
        OpenOrigin origin;
    };
    // The features' messages: before one waits for the person, the window
    // shows its frame as it now stands.
    class FrameFirstMessages : public Messages {
    public:
        explicit FrameFirstMessages(Session &session) : session_(session) {}
        void show(const QString &text, const QString &title, MessageIcon icon) override;
        bool confirm(const QString &text, const QString &title) override;

    private:
        Session &session_;
    };

    // What the features may use of the session, reached through FeatureContext.
    const AppState &shared() const override { return state_; }
    void setCurrentFile(MediaKind kind, const QString &path) override;
    void fallBackToNarrowLayout() override;
    void setWindowWidth(double width) override;
    void centreWindowAcross() override;
    void setToolbar(const ToolbarState &toolbar) override;
    const Screen &screen() const override { return ports_.screen; }
    Messages &messages() override { return featureMessages_; }
    void beginUpdate() override { ++updating_; }
    void endUpdate() override;

    // Notes a change of the frame; the window hears of it once no update runs.
    void noteChanges(int changes);
    void settle();
    void raiseFrameChanges();
    void openNow(const QString &path, OpenOrigin origin);
    void openByKind(MediaKind kind, const QString &path);
    void playbackEnded();

    Ports ports_;
    QString argumentText_;
    QString driveC_;
    AppState state_;
    MainWindowState window_;
    QString openedPath_;
    // An open by path brings its tab forward: once the tab row had the focus,
    // or the search opened a file.
    bool selectTab_ = false;
    // The search opened the file playing: its end brings the search tab back.
    bool backToSearch_ = false;
    bool firstActivationDone_ = false;
    bool layoutNotKeptTold_ = false;
    int logoClickCount_ = 0;
    int updating_ = 0;
    int pendingChanges_ = 0;
    std::optional<PendingOpen> pendingOpen_;
    FrameFirstMessages featureMessages_{*this};
    ImageViewer image_;
    Playback playback_;
    MediaSearch search_;
    FileCommands files_;
    LogoChanger logos_;
};
