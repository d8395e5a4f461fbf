/*
 * Creates the actions of the File and Help menus and of five pop-up menus, and keeps pointers to
 * them so that others can connect and update them. Nothing is connected here: MainWindow ties
 * actions to the session and opens the pop-ups at a given point, and TransferDialogs is handed the
 * whole set. The pop-ups belong to the owner widget and are not added to the bar.
 */
#include "ui/mainmenus.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace {

// The menu owns the action it creates, so the returned pointer is valid only as long as the menu.
// An empty key sequence, the default, sets no shortcut. Captions such as "Delete File" repeat
// between menus, so the object name is what tells the actions apart.
QAction *item(QMenu *menu, const char *name, const char *caption, const QKeySequence &key = {})
{
    QAction *action = menu->addAction(QString::fromLatin1(caption));
    action->setObjectName(QString::fromLatin1(name));
    action->setShortcut(key);
    return action;
}

QMenu *popup(QWidget *owner, const char *name, const char *caption)
{
    auto *menu = new QMenu(QString::fromLatin1(caption), owner);
    menu->setObjectName(QString::fromLatin1(name));
    return menu;
}

}  // namespace

MainMenus::MainMenus(QMenuBar *bar, QWidget *owner) : QObject(owner)
{
    QMenu *file = bar->addMenu(QStringLiteral("&File"));
    logoChangeMenu = item(file, "LCM", "&Logo Change Menu");
    // Stays disabled until MainWindow::showViewer() sets it from the viewer's state.
    logoChangeMenu->setEnabled(false);
    file->addSeparator();
    wideLayout = item(file, "HRM", "High Resolution Mode");
    narrowLayout = item(file, "LRM", "Low Resolution Mode");
    // The marks follow the program's state, not the click itself.
    wideLayout->setCheckable(true);
    // The two layout items are not in an exclusive group, so checking one does not clear the
    // other; MainWindow::showWindow() sets both.
    narrowLayout->setCheckable(true);
    file->addSeparator();
    shrinkToTray = item(file, "shrinktotray", "Shrink to Tray", Qt::Key_F2);
    centreWindowItem = item(file, "CenterWindow", "Center Window", Qt::Key_F3);
    file->addSeparator();
    quit = item(file, "quit", "&Close");

    QMenu *help = bar->addMenu(QStringLiteral("&Help"));
    generalInformation = item(help, "Contents", "General Information", Qt::Key_F1);
    aboutTarnivox = item(help, "AboutTarnivox", "About Tarnivox");

    imagePopup = popup(owner, "imgpop", "Image Popup");
    viewImage = item(imagePopup, "VI", "View Image");
    viewImageStretched = item(imagePopup, "VIS", "View Image Stretched");
    imagePopup->addSeparator();
    deleteImage = item(imagePopup, "IDF", "Delete File");
    copyImage = item(imagePopup, "ICF", "Copy File");
    moveImage = item(imagePopup, "IMF", "Move File");

    viewerPopup = popup(owner, "winpop", "Window Popup");
    closeFile = item(viewerPopup, "CF", "Close File");
    viewerPopup->addSeparator();
    stretchImage = item(viewerPopup, "SI", "Stretch Image");
    unstretchImage = item(viewerPopup, "dSi", "De-Stretch Image");

    musicPopup = popup(owner, "muspop", "Music Popup");
    playMusic = item(musicPopup, "PM", "Play Music");
    musicPopup->addSeparator();
    deleteMusic = item(musicPopup, "MDF", "Delete File");
    copyMusic = item(musicPopup, "MCF", "Copy File");
    moveMusic = item(musicPopup, "MMF", "Move File");

    soundPopup = popup(owner, "sndpop", "Sound Popup");
    playSound = item(soundPopup, "PS", "Play Sound");
    soundPopup->addSeparator();
    deleteSound = item(soundPopup, "SDF", "Delete File");
    copySound = item(soundPopup, "SCF", "Copy File");
    moveSound = item(soundPopup, "SMF", "Move File");

    videoPopup = popup(owner, "anipop", "Animation Popup");
    playVideo = item(videoPopup, "PA", "Play MCI File");
    videoPopup->addSeparator();
    deleteVideo = item(videoPopup, "ADF", "Delete File");
    copyVideo = item(videoPopup, "ACF", "Copy File");
    moveVideo = item(videoPopup, "AMF", "Move File");
}
