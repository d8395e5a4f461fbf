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

    QAction *LCM;
    QAction *HRM;
    QAction *LRM;
    QAction *shrinktotray;
    QAction *CenterWindow;
    QAction *quit;
    QAction *Contents;
    QAction *AboutTarnivox;

    QMenu *imgpop;
    QAction *VI, *VIS, *IDF, *ICF, *IMF;
    QMenu *winpop;
    QAction *CF, *SI, *dSi;
    QMenu *muspop;
    QAction *PM, *MDF, *MCF, *MMF;
    QMenu *sndpop;
    QAction *PS, *SDF, *SCF, *SMF;
    QMenu *anipop;
    QAction *PA, *ADF, *ACF, *AMF;
};
