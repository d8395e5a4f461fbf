// The search as a user meets it: the main window on the search tab, the
// find button pressed on a folder tree, until the search has ended. Prints
// the time, the count, and the longest the window went without handling its
// events (a 5 ms timer's longest gap).
#include "core/mediasearch.h"
#include "core/session.h"
#include "fakedrives.h"
#include "fakeports.h"
#include "ui/browserpane.h"
#include "ui/controls/dirlist.h"
#include "ui/controls/flatbutton.h"
#include "ui/mainwindow.h"
#include "ui/maintoolbar.h"
#include "ui/searchtab.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_search_window TREE\n");
        return 2;
    }
    FakePorts fakes;
    FakeDrives drives;
    Session session(fakes.ports(), QString());
    session.preload();
    MainWindow window(session, drives, fakes.pictures, TwipsGeometry(15));
    session.loadMainWindow();
    window.show();
    session.setCurrentTab(MainWindowState::kSearchTab);
    window.searchTab->browser->dir->setPath(QString::fromLocal8Bit(argv[1]));

    QElapsedTimer clock;
    qint64 lastTick = 0;
    qint64 longestGap = 0;
    QTimer ticks;
    QObject::connect(&ticks, &QTimer::timeout, &app, [&] {
        longestGap = std::max(longestGap, clock.elapsed() - lastTick);
        lastTick = clock.elapsed();
        if (!session.search().running())
            app.quit();
    });
    clock.start();
    window.toolbar->findButton->click();
    ticks.start(5);
    app.exec();
    std::printf("window %lld %d %lld\n", clock.elapsed(), session.search().found().count(), longestGap);
    return 0;
}
