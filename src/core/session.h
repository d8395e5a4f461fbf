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

#include <QObject>
#include <QPointF>
#include <QSizeF>
#include <QString>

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
    MediaDevice &musicDevice;  // musicDevice
    MediaDevice &soundDevice;  // soundDevice
    MediaDevice &mciDevice;    // videoDevice
    TextEditor &editor;
    Trash &trash;
};

// What the features share, and the features. The session keeps the paths
// and flags the tabs pass each other, the main window's frame (its place,
// width, layout marks, current tab and toolbar) and the start-up, layout and
// About routines; each feature keeps its own state and says when it changed.
class Session : public QObject, public FeatureContext {
    Q_OBJECT
public:
    static inline const QString kMainCaption = QStringLiteral("Tarnivox 98 1.0 Beta 1");

    Session(Ports ports, QString argumentText, QObject *parent = nullptr);

    const AppState &state() const { return state_; }
    const MainWindowState &window() const { return window_; }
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
    QString settingsFile(const QString &name) const override;
    // The program is ending: a running search stops before its next folder.
    void stopSearching() { state_.keepSearching = false; }

    // Start-up window: makes sure the Windows directory file holds a directory.
    // When drive C cannot be used it says so once and goes on without one.
    void preload();
    // Splash: reads the Windows directory from its file.
    void loadSplash();
    // Main window load, between the tray and hiding the splash.
    void loadMainWindow();
    // Main window activation; acts only the first time.
    void activateMainWindow();
    bool firstActivationDone() const { return firstActivationDone_; }

    // The layout setting file and the two layout commands of the File menu.
    void readLayoutSetting();
    void useWideLayout();
    void useNarrowLayout();

    // Command-line open and the tab it chooses.
    void openCommandLineFile();
    void chooseTabForOpenPath();

    // The routines each kind opens a path with; they read openPath.
    void openImagePath();
    void openMusicPath();
    void openSoundPath();
    void openVideoPath();

    // The toolbar's Open and Close, by the tab in front. On the search tab
    // Open takes the found entry selected (empty when none is).
    void openClicked(const QString &selectedFound);
    void closeClicked();
    // Opens openPath by the search table.
    void openFoundPath() override;

    // Setting the current tab raises the tab click, as the user's click does.
    void setCurrentTab(int tab) override;
    void tabClicked();
    void tabFocused();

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
    // The main window's frame changed: its place, width, layout marks,
    // current tab or toolbar.
    void windowChanged();
    // The main window or the About window was shown or hidden.
    void windowsShownChanged();

private:
    // What the features may use of the session, reached through FeatureContext.
    AppState &shared() override { return state_; }
    int currentTab() const override { return window_.currentTab; }
    bool wideLayoutChecked() const override { return window_.wideLayoutChecked; }
    bool narrowLayoutChecked() const override { return window_.narrowLayoutChecked; }
    void fallBackToNarrowLayout() override;
    void setWindowWidth(double width) override;
    void centreWindowAcross() override;
    const ToolbarState &toolbar() const override { return window_.toolbar; }
    void setToolbar(const ToolbarState &toolbar) override;
    const Screen &screen() const override { return ports_.screen; }
    Messages &messages() override { return ports_.messages; }

    void openByKind(MediaKind kind);

    Ports ports_;
    QString argumentText_;
    QString driveC_;
    AppState state_;
    MainWindowState window_;
    bool firstActivationDone_ = false;
    int logoClickCount_ = 0;
    ImageViewer image_;
    Playback playback_;
    MediaSearch search_;
    FileCommands files_;
    LogoChanger logos_;
};
