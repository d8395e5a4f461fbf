#include "core/logochanger.h"
#include "core/pathjoin.h"
#include "core/session.h"
#include "fakeports.h"

#include <QTest>

namespace {

// A session whose drive C and Windows directory lie in the sandbox, with
// the three logo files in place and a picture chosen in the image browser.
struct Setup {
    FakePorts fakes;
    Session session{fakes.ports(), QString()};
    QString windows = fakes.driveCFile(QStringLiteral("windows"));
    Setup()
    {
        fakes.driveC.systemWindowsDirectory = windows;
        session.preload();
        session.loadSplash();
        fakes.box.makeFolder(QStringLiteral("c/windows"));
        write(fakes.driveCFile(QStringLiteral("logo.sys")), "start");
        write(joinPath(windows, QStringLiteral("logow.sys")), "shut");
        write(joinPath(windows, QStringLiteral("logos.sys")), "off");
        fakes.box.writeBytes("A.BMP", "picture");
        session.state().imagePath = fakes.box.file(QStringLiteral("A.BMP"));
    }
    static void write(const QString &path, const QByteArray &bytes)
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QByteArray logo(LogoChanger::Screen screen) { return Sandbox::contentOf(session.logos().logoFile(screen)); }
    LogoChanger &logos() { return session.logos(); }
};

}  // namespace

class TestLogoChanger : public QObject {
    Q_OBJECT
private slots:
    void applyReplacesTheChosenLogoOnly()
    {
        Setup s;
        s.logos().LCM_Click();
        s.logos().optionClicked(LogoChanger::Screen::TurnOff);
        s.logos().applyChange();
        QCOMPARE(s.logo(LogoChanger::Screen::TurnOff), QByteArray("picture"));
        QCOMPARE(s.logo(LogoChanger::Screen::Startup), QByteArray("start"));
        QCOMPARE(s.logo(LogoChanger::Screen::Shutdown), QByteArray("shut"));
        QCOMPARE(s.fakes.messages.shown.size(), 1);
        QCOMPARE(s.fakes.messages.shown.first().title, QStringLiteral("Success"));
        QVERIFY(s.fakes.messages.shown.first().text.startsWith(QStringLiteral("The turn-off logo has been changed")));
    }

    void backupApplyRestoreComesBack()
    {
        Setup s;
        s.logos().backup();
        QCOMPARE(Sandbox::contentOf(s.fakes.driveCFile(QStringLiteral("backup2.bmp"))), QByteArray("shut"));
        s.logos().applyChange();  // shut-down is chosen at start
        QCOMPARE(s.logo(LogoChanger::Screen::Shutdown), QByteArray("picture"));
        s.logos().restore();
        QCOMPARE(s.logo(LogoChanger::Screen::Shutdown), QByteArray("shut"));
        QCOMPARE(s.fakes.messages.shown.size(), 3);
        QCOMPARE(s.fakes.messages.shown.last().text, QStringLiteral("All logo files have been restored to last previous state"));
    }

    // A copy that fails is not reported as a success, and the rest are made.
    void failuresAreNamed()
    {
        Setup s;
        QFile::remove(s.fakes.driveCFile(QStringLiteral("logo.sys")));
        s.logos().backup();
        QCOMPARE(Sandbox::contentOf(s.fakes.driveCFile(QStringLiteral("backup3.bmp"))), QByteArray("off"));
        QCOMPARE(s.fakes.messages.shown.size(), 1);
        QCOMPARE(s.fakes.messages.shown.first().icon, MessageIcon::Warning);
        QVERIFY(s.fakes.messages.shown.first().text.contains(QStringLiteral("logo.sys")));
        s.session.state().imagePath.clear();
        s.logos().applyChange();
        QCOMPARE(s.logo(LogoChanger::Screen::Shutdown), QByteArray("shut"));
        QCOMPARE(s.fakes.messages.shown.last().icon, MessageIcon::Warning);
    }

    // The panel opens on the Image tab, previewing the shut-down logo whatever
    // is chosen, and hides the in-tab viewer only while it is open.
    void thePanelOpensAndCloses()
    {
        Setup s;
        s.logos().optionClicked(LogoChanger::Screen::Startup);
        s.session.setCurrentTab(3);
        s.logos().LCM_Click();
        const MainWindowState &w = s.session.window();
        QCOMPARE(w.currentTab, 0);
        QCOMPARE(w.logoPanelTop, 100);
        QCOMPARE(w.logoPreviewPath, s.logos().logoFile(LogoChanger::Screen::Shutdown));
        QCOMPARE(w.logoScreen, 0);
        QVERIFY(w.frame17Visible);  // it was not in view
        s.logos().close();
        QCOMPARE(w.logoPanelTop, 6000);
        QVERIFY(w.frame17Visible);
    }
};

QTEST_GUILESS_MAIN(TestLogoChanger)
#include "tst_logochanger.moc"
