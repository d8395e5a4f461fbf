#pragma once

#include "core/logochanger.h"

#include <QWidget>

class PictureQueues;
class PictureView;
class QLabel;
class QPushButton;
class QRadioButton;
class TwipsGeometry;

// The logo changer's panel on the Image tab: which logo to replace, a
// preview of it, and the four commands. Passive: the form wires it.
class LogoPanel : public QWidget {
    Q_OBJECT
public:
    LogoPanel(const TwipsGeometry &geometry, const PictureQueues &pictures, QWidget *parent = nullptr);

    QRadioButton *option(LogoChanger::Screen screen) const;
    // The page shows only the top `height` pixels of the panel: the note at
    // its foot moves up to stay in sight.
    void fitHeight(int height);
    // The part of its parent the panel paints over, hiding what lies below.
    QRect opaqueGeometry() const;

    QRadioButton *startupOption;  // start-up
    QRadioButton *shutdownOption;  // shut-down
    QRadioButton *turnOffOption;  // turn-off
    PictureView *logoPreview;
    QPushButton *applyButton;  // Apply Change
    QPushButton *backupButton;  // Backup Logo Files
    QPushButton *restoreButton;   // Restore Logo Backup
    QPushButton *closePanelButton;  // Close Logo Change Menu
    QLabel *logoNote;           // what a logo file must be

private:
    QWidget *background_;
    int noteTop_;
};
