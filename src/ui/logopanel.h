#pragma once

#include "core/logochanger.h"

#include <QWidget>

class PictureLoader;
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
    LogoPanel(const TwipsGeometry &geometry, const PictureLoader &loader, QWidget *parent = nullptr);

    QRadioButton *option(LogoChanger::Screen screen) const;
    // The page shows only the top `height` pixels of the panel: the note at
    // its foot moves up to stay in sight.
    void fitHeight(int height);

    QRadioButton *Option5;  // start-up
    QRadioButton *Option4;  // shut-down
    QRadioButton *Option3;  // turn-off
    PictureView *Image4;
    QPushButton *SSCommand12;  // Apply Change
    QPushButton *SSCommand10;  // Backup Logo Files
    QPushButton *SSCommand5;   // Restore Logo Backup
    QPushButton *SSCommand11;  // Close Logo Change Menu
    QLabel *Label13;           // what a logo file must be

private:
    int noteTop_;
};
