#pragma once

#include "core/exitsequence.h"
#include "ui/controls/twipsgeometry.h"

#include <QObject>
#include <QPointer>

class Drives;
class Form1;
class Form14;
class Form2;
class Form7;
class PictureLoader;
class Screen;
class Session;
class Tray;

// The program's windows from start to end: the start-up step, the splash,
// the main window, and the one exit sequence every closing command runs.
class Program : public QObject {
    Q_OBJECT
public:
    Program(Session &session, Screen &screen, Drives &drives, const PictureLoader &pictures, Tray &tray,
            QObject *parent = nullptr);
    ~Program() override;

    void start();
    void exit() { exitSequence_.run(); }

    Form1 *mainWindow() const;
    Form7 *splash() const;
    Form2 *trayWindow() const;
    Form14 *aboutWindow() const;

private:
    void loadMainWindow();
    void loadTrayWindow();
    // Shows and hides the main and About windows as the session says.
    void showWindows();

    Session &session_;
    Drives &drives_;
    const PictureLoader &pictures_;
    Tray &tray_;
    TwipsGeometry geometry_;
    QPointer<Form7> form7_;
    QPointer<Form1> form1_;
    QPointer<Form2> form2_;
    QPointer<Form14> form14_;
    ExitSequence exitSequence_;
};
