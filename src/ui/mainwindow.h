#pragma once

#include "ui/controls/twipsgeometry.h"

#include <QMainWindow>

class AboutTab;
class BrowserPane;
class QTimer;
class Drives;
class FullScreenWindow;
class PictureQueues;
class ViewerPanel;
class ImageTab;
class MainMenus;
class MainToolbar;
class PlayerTab;
class QTabWidget;
class SearchTab;
class TransferDialogs;
class Session;

// The main window. It shows the session's window state and hands every
// command to the session; it decides nothing itself.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    MainWindow(Session &session, Drives &drives, const PictureQueues &pictures, const TwipsGeometry &geometry,
          QWidget *parent = nullptr);
    ~MainWindow() override;

    // Each shows the state its owner now holds: the parts of the session's
    // frame (place and width, layout marks, tab, toolbar), the viewer's
    // panels, the players' tabs, the search tab, the logo changer's panel.
    void showGeometry();
    void showLayoutMarks();
    void showTab();
    void showToolbar();
    void showViewer();
    void showPlayers();
    void showSearch();
    void showLogoPanel();

    MainToolbar *toolbar;
    MainMenus *menus;
    QTabWidget *tabs;
    ImageTab *imageTab;
    PlayerTab *musicTab;
    PlayerTab *soundTab;
    PlayerTab *videoTab;
    SearchTab *searchTab;
    AboutTab *aboutTab;
    ViewerPanel *sidePanel;  // Picture1 and its bars, box and button
    FullScreenWindow *fullScreenWindow = nullptr;  // while it is open
    TransferDialogs *transfers;  // the file commands' "Select Location" dialogs

signals:
    // Any of the window's closing commands.
    void exitRequested();

protected:
    void closeEvent(QCloseEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildTabs(Drives &drives);
    void connectCommands();
    void connectImageViewing();
    void connectSearch();
    void connectLogoChanger();
    void connectPlayers();
    void openStartFolders();
    // Opens the start folder in the browser lists of a tab, the first time it shows.
    void openStartFolderOn(int tab);
    // The browser lists of a tab; none for the About tab.
    BrowserPane *paneOn(int tab) const;
    void showPositions();
    // Tells the players what their tabs' file lists show before they build a path from them.
    void showListsToPlayers();
    void showFullScreenWindow(const struct FullScreenState &state);
    void showSidePanel();
    // The narrow window ends a few pixels into the side panel: none of it shows then.
    void showSidePanelInSight();

    Session &session_;
    const PictureQueues &pictures_;
    TwipsGeometry g_;
    bool applying_ = false;
    bool startFoldersPending_ = true;  // until the first paint has been shown
    bool startFoldersOpened_ = false;  // the shown tab's, after that paint
    int logoPreviewLoads_ = 0;  // the logo previews asked for so far
    QList<PlayerTab *> playerTabs_;   // Music, Sound, Video
    QList<QTimer *> positionTimers_;  // Timer3, Timer2, Timer4
    bool passingToTabs_ = false;
};
