#pragma once

#include "core/appstate.h"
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
};

// The owner of AppState and of the main window's state. Its members are the
// program's named routines; windows call them and show the state they leave.
class Session : public QObject {
    Q_OBJECT
public:
    static inline const QString kAppTitle = QStringLiteral("Tarnivox");
    static inline const QString kMainCaption = QStringLiteral("Tarnivox 98 1.0 Beta 1");

    Session(Ports ports, QString argumentText, QObject *parent = nullptr);

    AppState &state() { return state_; }
    const AppState &state() const { return state_; }
    const MainWindowState &window() const { return window_; }
    QString driveC() const { return driveC_; }
    ImageViewer &image() { return image_; }
    Playback &playback() { return playback_; }
    MediaSearch &search() { return search_; }
    FileCommands &files() { return files_; }
    LogoChanger &logos() { return logos_; }
    QString settingsFile(const QString &name) const;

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
    void openFoundPath();

    // Setting the current tab raises the tab click, as the user's click does.
    void setCurrentTab(int tab);
    void tabClicked();
    void tabFocused();

    void centreWindow();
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
    void windowChanged();
    // Only the players' position bars moved.
    void positionsChanged();
    // The main window or the About window was shown or hidden.
    void windowsShownChanged();

private:
    friend class FileCommands;
    friend class ImageViewer;
    friend class LogoChanger;
    friend class MediaSearch;
    friend class Playback;

    void setWidth(double width);
    bool zoomCondition() const;
    void openByKind(MediaKind kind);

    Ports ports_;
    QString argumentText_;
    QString driveC_;
    AppState state_;
    MainWindowState window_;
    bool firstActivationDone_ = false;
    ImageViewer image_{*this};
    Playback playback_{*this};
    MediaSearch search_{*this};
    FileCommands files_{*this};
    LogoChanger logos_{*this};
};
