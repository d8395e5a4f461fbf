#pragma once

#include "core/exitsequence.h"
#include "ui/controls/twipsgeometry.h"

#include <QObject>
#include <QPointer>

class Drives;
class MainWindow;
class AboutWindow;
class TrayIconWindow;
class SplashWindow;
class PictureQueues;
class Screen;
class Session;
class Tray;

// The program's windows from start to end: the start-up step, the splash,
// the main window, and the one exit sequence every closing command runs.
class Program : public QObject {
    Q_OBJECT
public:
    Program(Session &session, Screen &screen, Drives &drives, const PictureQueues &pictures, Tray &tray,
            QObject *parent = nullptr);
    ~Program() override;

    void start();
    void exit() { exitSequence_.run(); }
    bool exiting() const { return exitSequence_.hasRun(); }
    // A message that does not wait for its answer: the players go on
    // silently and every window stays in use.
    void tellSoundIsOff(const QString &text);

    MainWindow *mainWindow() const;
    SplashWindow *splash() const;
    TrayIconWindow *trayWindow() const;
    AboutWindow *aboutWindow() const;

private:
    void loadMainWindow();
    void loadTrayWindow();
    // Shows and hides the main and About windows as the session says.
    void showWindows();

    Session &session_;
    Drives &drives_;
    const PictureQueues &pictures_;
    Tray &tray_;
    TwipsGeometry geometry_;
    QPointer<SplashWindow> splash_;
    QPointer<MainWindow> mainWindow_;
    QPointer<TrayIconWindow> trayWindow_;
    QPointer<AboutWindow> aboutWindow_;
    ExitSequence exitSequence_;
};
