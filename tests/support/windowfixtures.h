#pragma once

#include "core/session.h"
#include "fakedrives.h"
#include "fakeports.h"
#include "faketray.h"
#include "platform/picturescheduler.h"
#include "ui/controls/twipsgeometry.h"
#include "ui/mainwindow.h"
#include "ui/program.h"

// The main window over fake ports, loaded as at launch, at the given twips a
// pixel. Tests that need files listed at start make them before this.
struct MainWindowFixture {
    explicit MainWindowFixture(double twipsPerPixel = 15)
        : window(preloaded(), drives, pictures, TwipsGeometry(twipsPerPixel))
    {
        session.loadMainWindow();
    }

    FakePorts fakes;
    PictureSchedulers pictures{fakes.pictures};
    FakeDrives drives;
    Session session{fakes.ports(), QString()};
    MainWindow window;

private:
    Session &preloaded()
    {
        session.preload();
        return session;
    }
};

// The whole program over fakes, with a fake tray: set what the tray offers,
// then start().
struct ProgramFixture {
    FakePorts fakes;
    FakeDrives drives;
    PictureSchedulers pictures{fakes.pictures};
    FakeTray tray;
    Session session{fakes.ports(), QString()};
    Program program{session, fakes.screen, drives, pictures, tray};
};
