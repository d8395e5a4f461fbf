#include "core/session.h"
#include "fakeports.h"
#include "fakedrives.h"
#include "ui/form1.h"
#include "ui/form7.h"
#include "ui/mainmenus.h"
#include "ui/maintoolbar.h"
#include "ui/controls/flatbutton.h"

#include <QAction>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>

class TestWindows : public QObject {
    Q_OBJECT
private slots:
    void escapeSkipsTheSplash()
    {
        Form7 splash(TwipsGeometry(15));
        QCOMPARE(splash.size(), QSize(301, 151));
        QSignalSpy load(&splash, &Form7::loadMainWindow);
        QTest::keyClick(&splash, Qt::Key_Escape);
        QCOMPARE(load.size(), 1);
        QVERIFY(!splash.Timer1.isActive());
    }

    // The window shows what the session holds and hands commands back to it.
    void mainWindowFollowsTheSession()
    {
        FakePorts fakes;
        FakeDrives drives;
        Session session(fakes.ports(), QStringLiteral("/x/tone.wav"));
        session.preload();
        Form1 window(session, drives, fakes.pictures, TwipsGeometry(15));
        session.loadMainWindow();
        session.activateMainWindow();
        QCOMPARE(window.windowTitle(), QStringLiteral("Tarnivox 98 1.0 Beta 1"));
        QCOMPARE(window.width(), 396);
        QVERIFY(!window.toolbar->VexlorOff97Button1->icon().isNull());
        QCOMPARE(window.SSTab1->count(), 6);
        QCOMPARE(window.SSTab1->tabText(4), QStringLiteral("MediaAgent"));
        QCOMPARE(window.SSTab1->currentIndex(), 2);
        QCOMPARE(window.toolbar->VexlorOff97Button1->toolTip(), QStringLiteral("Open Sound"));
        QVERIFY(!window.toolbar->VexlorOff97Button2->isEnabled());
        QVERIFY(window.menus->HRM->isChecked());
        QVERIFY(!window.menus->LCM->isEnabled());

        window.SSTab1->setCurrentIndex(5);  // as a click on the tab does
        QCOMPARE(session.window().currentTab, 5);
        QVERIFY(!window.toolbar->VexlorOff97Button1->isEnabled());

        window.menus->LRM->trigger();
        QVERIFY(window.menus->LRM->isChecked());
        QVERIFY(!window.menus->HRM->isChecked());

        QSignalSpy exits(&window, &Form1::exitRequested);
        window.menus->quit->trigger();
        window.toolbar->VexlorOff97Button9->click();
        window.close();
        QCOMPARE(exits.size(), 3);
    }
};

QTEST_MAIN(TestWindows)
#include "tst_windows.moc"
