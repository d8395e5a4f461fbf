#include "ui/mainmenus.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace {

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
    LCM = item(file, "LCM", "&Logo Change Menu");
    LCM->setEnabled(false);
    file->addSeparator();
    HRM = item(file, "HRM", "High Resolution Mode");
    LRM = item(file, "LRM", "Low Resolution Mode");
    // The marks follow the program's state, not the click itself.
    HRM->setCheckable(true);
    LRM->setCheckable(true);
    file->addSeparator();
    shrinktotray = item(file, "shrinktotray", "Shrink to Tray", Qt::Key_F2);
    CenterWindow = item(file, "CenterWindow", "Center Window", Qt::Key_F3);
    file->addSeparator();
    quit = item(file, "quit", "&Close");

    QMenu *help = bar->addMenu(QStringLiteral("&Help"));
    Contents = item(help, "Contents", "General Information", Qt::Key_F1);
    AboutTarnivox = item(help, "AboutTarnivox", "About Tarnivox");

    imgpop = popup(owner, "imgpop", "Image Popup");
    VI = item(imgpop, "VI", "View Image");
    VIS = item(imgpop, "VIS", "View Image Stretched");
    imgpop->addSeparator();
    IDF = item(imgpop, "IDF", "Delete File");
    ICF = item(imgpop, "ICF", "Copy File");
    IMF = item(imgpop, "IMF", "Move File");

    winpop = popup(owner, "winpop", "Window Popup");
    CF = item(winpop, "CF", "Close File");
    winpop->addSeparator();
    SI = item(winpop, "SI", "Stretch Image");
    dSi = item(winpop, "dSi", "De-Stretch Image");

    muspop = popup(owner, "muspop", "Music Popup");
    PM = item(muspop, "PM", "Play Music");
    muspop->addSeparator();
    MDF = item(muspop, "MDF", "Delete File");
    MCF = item(muspop, "MCF", "Copy File");
    MMF = item(muspop, "MMF", "Move File");

    sndpop = popup(owner, "sndpop", "Sound Popup");
    PS = item(sndpop, "PS", "Play Sound");
    sndpop->addSeparator();
    SDF = item(sndpop, "SDF", "Delete File");
    SCF = item(sndpop, "SCF", "Copy File");
    SMF = item(sndpop, "SMF", "Move File");

    anipop = popup(owner, "anipop", "Animation Popup");
    PA = item(anipop, "PA", "Play MCI File");
    anipop->addSeparator();
    ADF = item(anipop, "ADF", "Delete File");
    ACF = item(anipop, "ACF", "Copy File");
    AMF = item(anipop, "AMF", "Move File");
}
