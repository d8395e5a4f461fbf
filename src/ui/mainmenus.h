#pragma once

#include <QObject>

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

// The main window's menu bar and its pop-up menus, which never show in the
// bar and open only as context menus.
class MainMenus : public QObject {
    Q_OBJECT
public:
    MainMenus(QMenuBar *bar, QWidget *owner);

    QAction *logoChangeMenu;
    QAction *wideLayout;
    QAction *narrowLayout;
    QAction *shrinkToTray;
    QAction *centreWindowItem;
    QAction *quit;
    QAction *generalInformation;
    QAction *aboutTarnivox;

    QMenu *imagePopup;
    QAction *viewImage, *viewImageStretched, *deleteImage, *copyImage, *moveImage;
    QMenu *viewerPopup;
    QAction *closeFile, *stretchImage, *unstretchImage;
    QMenu *musicPopup;
    QAction *playMusic, *deleteMusic, *copyMusic, *moveMusic;
    QMenu *soundPopup;
    QAction *playSound, *deleteSound, *copySound, *moveSound;
    QMenu *videoPopup;
    QAction *playVideo, *deleteVideo, *copyVideo, *moveVideo;
};
