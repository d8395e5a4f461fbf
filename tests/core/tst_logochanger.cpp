/*
 * Runs the logo changer's apply, backup and restore commands on a sandbox that stands in for drive
 * C, then compares the bytes of the files and the messages shown. Setup gives the logo files and
 * the chosen picture different contents, so the bytes found in a file tell where they came from.
 * Copies run in the background, and a test must wait for the command's message before it reads
 * files or gives the next command. Refusals are checked straight after the calls return. The
 * table-driven tests vary the directory named in windir.cfg and the links lying in the way.
 */
#include "core/logochanger.h"
#include "core/pathjoin.h"
#include "core/session.h"
#include "fakeports.h"
#include "sharedstate.h"

#include <QDir>
#include <QDirIterator>
#include <QTest>

namespace {

// A session whose drive C and Windows directory lie in the sandbox, with
// the three logo files in place and a picture chosen in the image browser.
struct Setup {
    FakePorts fakes;
    Session session{fakes.ports(), QString()};
    // Initialised from fakes, so it must stay declared below it.
    QString windows = fakes.driveCFile(QStringLiteral("windows"));
    Setup()
    {
        // Has to be set before the start-up calls below, so that the session comes up with the
        // sandbox's directory and not another.
        fakes.driveC.systemWindowsDirectory = windows;
        session.preload();
        session.loadSplash();
        fakes.box.makeFolder(QStringLiteral("c/windows"));
        // logo.sys lies in the root of drive C, while logow.sys and logos.sys lie in the Windows
        // directory; these are the start-up, shut-down and turn-off screens in that order.
        write(fakes.driveCFile(QStringLiteral("logo.sys")), "start");
        write(joinPath(windows, QStringLiteral("logow.sys")), "shut");
        write(joinPath(windows, QStringLiteral("logos.sys")), "off");
        fakes.box.writeBytes("A.BMP", "picture");
        setCurrentFile(session, MediaKind::Image, fakes.box.file(QStringLiteral("A.BMP")));
    }
    // The file is closed, and so flushed, when f goes out of scope, before a caller can read it
    // back. A failed open ends this helper only, not the test that called it.
    static void write(const QString &path, const QByteArray &bytes)
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // windir.cfg names this Windows directory, read as the splash reads it.
    void nameWindowsDir(const QString &dir)
    {
        write(fakes.driveCFile(QStringLiteral("windir.cfg")), dir.toUtf8() + "\r\n");
        session.loadSplash();
        // The text is kept exactly as written, blanks and garbage included. Whether it names a
        // usable directory is judged when a command runs.
        QCOMPARE(session.state().windowsDir, dir);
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
        s.logos().openPanel();
        s.logos().optionClicked(LogoChanger::Screen::TurnOff);
        s.logos().applyChange();
        QTRY_COMPARE(s.fakes.messages.shown.size(), 1);  // the copy runs off the window's thread
        // The message marks the end of the copy; reading the files before it has come would race
        // with the write.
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
        QTRY_COMPARE(s.fakes.messages.shown.size(), 1);
        QCOMPARE(Sandbox::contentOf(s.fakes.driveCFile(QStringLiteral("backup2.bmp"))), QByteArray("shut"));
        // The backup must be complete before this call, or it could save the new picture in place
        // of the old logo. Over the test logow.sys goes from "shut" to "picture" and back to
        // "shut".
        s.logos().applyChange();  // shut-down is chosen at start
        QTRY_COMPARE(s.fakes.messages.shown.size(), 2);
        QCOMPARE(s.logo(LogoChanger::Screen::Shutdown), QByteArray("picture"));
        s.logos().restore();
        QTRY_COMPARE(s.fakes.messages.shown.size(), 3);
        QCOMPARE(s.logo(LogoChanger::Screen::Shutdown), QByteArray("shut"));
        QCOMPARE(s.fakes.messages.shown.size(), 3);
        QCOMPARE(s.fakes.messages.shown.last().text, QStringLiteral("All logo files have been restored to last previous state"));
    }

    // A copy that fails is not reported as a success, and the rest are made.
    void failuresAreNamed()
    {
        Setup s;
        // The missing file is the first of the three sources, so a backup that stopped at its
        // first failure would never reach backup3.bmp.
        QFile::remove(s.fakes.driveCFile(QStringLiteral("logo.sys")));
        s.logos().backup();
        QTRY_COMPARE(s.fakes.messages.shown.size(), 1);
        QCOMPARE(Sandbox::contentOf(s.fakes.driveCFile(QStringLiteral("backup3.bmp"))), QByteArray("off"));
        QCOMPARE(s.fakes.messages.shown.first().icon, MessageIcon::Warning);
        QCOMPARE(s.fakes.messages.shown.first().text,
                 QStringLiteral("Not every logo file was backed up.\n\n"
                                "Written: backup2.bmp (from logow.sys), backup3.bmp (from logos.sys).\n\n"
                                "Not written:\nbackup1.bmp (from logo.sys): the file no longer exists."));
        // With no current picture there is nothing to copy: the command must warn and leave the
        // shut-down logo as it is.
        setCurrentFile(s.session, MediaKind::Image, QString());
        s.logos().applyChange();
        QTRY_COMPARE(s.fakes.messages.shown.size(), 2);
        QCOMPARE(s.logo(LogoChanger::Screen::Shutdown), QByteArray("shut"));
        QCOMPARE(s.fakes.messages.shown.last().icon, MessageIcon::Warning);
    }

    // Without drive C's own Windows directory the three commands refuse,
    // say why, and write nothing anywhere: not in the folder being browsed,
    // not under a name made of the file's garbage.
    void noUsableWindowsDirectory_data()
    {
        QTest::addColumn<QByteArray>("windirLine");  // "-": drive C itself cannot be used
        QTest::addColumn<QString>("why");
        QTest::newRow("empty") << QByteArray("") << QStringLiteral("names no Windows directory");
        QTest::newRow("blank") << QByteArray("   ") << QStringLiteral("names no Windows directory");
        QTest::newRow("garbage") << QByteArray("\x01\x7f~q") << QStringLiteral("is not a folder");
        // A folder of this name does exist in drive C, so the row also shows that a relative name
        // is not looked up there.
        QTest::newRow("relative") << QByteArray("windows/") << QStringLiteral("is not a folder");
        QTest::newRow("a file") << QByteArray("@c/logo.sys/") << QStringLiteral("is not a folder");
        QTest::newRow("missing") << QByteArray("@c/gone/") << QStringLiteral("is not a folder");
        // This folder is created by the test, so its place is the only ground left for refusing
        // it.
        QTest::newRow("outside drive C") << QByteArray("@elsewhere/") << QStringLiteral("is not inside drive C");
        QTest::newRow("drive C unusable") << QByteArray("-") << QStringLiteral("drive C cannot be used");
    }
    void noUsableWindowsDirectory()
    {
        QFETCH(QByteArray, windirLine);
        QFETCH(QString, why);
        Setup s;
        QVERIFY(s.fakes.box.makeFolder(QStringLiteral("elsewhere")));
        QVERIFY(s.fakes.box.makeFolder(QStringLiteral("browsed")));
        const QString windowsDir = QString::fromUtf8(windirLine).replace(QStringLiteral("@"), s.fakes.box.path() + QLatin1Char('/'));
        // This row takes away the whole of drive C, windir.cfg included, instead of rewriting the
        // file. Either change has to come before the snapshot, or it would count as something the
        // commands did.
        if (windirLine == "-")
            QVERIFY(QDir(s.fakes.driveCFile(QString())).removeRecursively());
        else
            s.nameWindowsDir(windowsDir);
        // Lists the sandbox with each path followed by its content in hex, so a file that is
        // added, removed or altered makes the lists differ. Hidden entries count too, and sorting
        // is needed because QDirIterator promises no order.
        const auto everything = [&s] {
            QStringList files;
            QDirIterator it(s.fakes.box.path(), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString path = it.next();
                files.append(path + QLatin1Char(' ') + QString::fromLatin1(Sandbox::contentOf(path).toHex()));
            }
            files.sort();
            return files;
        };
        const QStringList before = everything();
        const QString cwd = QDir::currentPath();
        // A relative path resolves against the current folder. Moving that into the sandbox makes
        // a stray write land where the snapshot will see it.
        QVERIFY(QDir::setCurrent(s.fakes.box.file(QStringLiteral("browsed"))));
        s.logos().applyChange();
        s.logos().backup();
        s.logos().restore();
        // Put back before the checks, because a failing one returns at once and the following rows
        // would then start in the wrong folder.
        QDir::setCurrent(cwd);
        QCOMPARE(everything(), before);
        // One message for each command, compared without waiting: a refusal has to be shown before
        // its call returns.
        QCOMPARE(s.fakes.messages.shown.size(), 3);
        for (const FakeMessages::Shown &message : s.fakes.messages.shown) {
            QCOMPARE(message.icon, MessageIcon::Warning);
            QVERIFY2(message.text.startsWith(QStringLiteral("The logo files were left alone: ")), qPrintable(message.text));
            QVERIFY2(message.text.contains(why), qPrintable(message.text));
        }
    }

    // Whatever windir.cfg says and whatever links lie in drive C, the three
    // commands write only inside drive C, and "Success" means the intended
    // file was written: a canary outside keeps its bytes in every row.
    void writesStayInDriveC_data()
    {
        QTest::addColumn<QString>("windirLine");  // @ stands for drive C's path
        QTest::addColumn<QStringList>("links");    // "name in drive C>target", @ for the sandbox
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("success");
        QTest::addColumn<QString>("written");  // a file of drive C that must hold the picture, or ""
        const QStringList none;
        QTest::newRow("drive C's root with its separator") << "@/" << none << "apply" << true << "logow.sys";
        // Gluing the file name straight onto this path would give "clogow.sys" beside drive C,
        // which is why the test plants a canary of that name.
        QTest::newRow("drive C's root without it") << "@" << none << "apply" << true << "logow.sys";
        QTest::newRow("C:\\") << "C:\\" << none << "apply" << true << "logow.sys";
        QTest::newRow("C:\\windows\\") << "c:\\windows\\" << none << "apply" << true << "windows/logow.sys";
        QTest::newRow("doubled separators") << "@//windows//" << none << "apply" << true << "windows/logow.sys";
        // The path leads to a folder that exists, so it has to be refused for where it ends up and
        // not for being missing.
        QTest::newRow("climbing out") << "@/../outside/" << none << "apply" << false << "";
        QTest::newRow("climbing out from C:") << "C:\\..\\..\\outside\\" << none << "apply" << false << "";
        QTest::newRow("a linked Windows directory")
            << "@/winlink/" << QStringList{QStringLiteral("winlink>@/outside")} << "apply" << false << "";
        // A link in the place of the logo file is no reason to refuse, unlike a linked directory.
        // The link gives way to a real file: logow.sys then holds the picture while the canary it
        // pointed to keeps its bytes.
        QTest::newRow("logow.sys a link out")
            << "@/windows/" << QStringList{QStringLiteral("windows/logow.sys>@/outside/canary.sys")} << "apply" << true
            << "windows/logow.sys";
        // The last column is empty because a backup holds the old logo, not the picture; the end
        // of the test checks backup2.bmp for "shut" instead.
        QTest::newRow("a backup a link out")
            << "@/windows/" << QStringList{QStringLiteral("backup2.bmp>@/outside/canary.sys")} << "backup" << true << "";
        QTest::newRow("logo.sys a link out on restore")
            << "@/windows/" << QStringList{QStringLiteral("logo.sys>@/outside/canary.sys")} << "restore" << true << "logo.sys";
    }
    void writesStayInDriveC()
    {
        QFETCH(QString, windirLine);
        QFETCH(QStringList, links);
        QFETCH(QString, command);
        QFETCH(bool, success);
        QFETCH(QString, written);
        Setup s;
        QVERIFY(s.fakes.box.makeFolder(QStringLiteral("outside")));
        // Each canary sits where a wrongly built or followed path would end: at a link's target,
        // in the outside folder under the logo's own name, and beside drive C.
        QVERIFY(s.fakes.box.writeBytes("outside/canary.sys", "canary"));
        QVERIFY(s.fakes.box.writeBytes("outside/logow.sys", "canary"));
        QVERIFY(s.fakes.box.writeBytes("clogow.sys", "canary"));
        // With an empty name the path ends in a separator. It is cut off so that the rows decide
        // for themselves how many separators follow the @.
        const QString driveC = s.fakes.driveCFile(QString()).chopped(1);
        // The backups hold "picture", which none of the logos do, so a restored file can be told
        // from an untouched one.
        for (const char *backup : {"c/backup1.bmp", "c/backup2.bmp", "c/backup3.bmp"})
            QVERIFY(s.fakes.box.writeBytes(backup, "picture"));
        // Must run after the backups are written, or writing backup2.bmp would go through its link
        // and overwrite the canary. In "backup2.bmp>@/outside/canary.sys" the part before the > is
        // the link's name in drive C, and @ is the sandbox here, not drive C as in windirLine. The
        // old file is removed first because QFile::link does not replace an existing one.
        for (const QString &link : links) {
            const QStringList parts = link.split(QLatin1Char('>'));
            const QString target = QString(parts[1]).replace(QLatin1Char('@'), s.fakes.box.path());
            const QString at = s.fakes.driveCFile(parts[0]);
            QFile::remove(at);
            QVERIFY(QFile::link(target, at));
        }
        s.nameWindowsDir(QString(windirLine).replace(QLatin1Char('@'), driveC));
        // The source picture A.BMP is watched along with the canaries, since no command may change
        // it.
        const auto outside = [&s] {
            QStringList files;
            for (const char *name : {"outside/canary.sys", "outside/logow.sys", "clogow.sys", "A.BMP"})
                files.append(QString::fromLatin1(Sandbox::contentOf(s.fakes.box.file(QString::fromLatin1(name)))));
            return files;
        };
        const QStringList before = outside();
        if (command == QLatin1String("apply"))
            s.logos().applyChange();
        else if (command == QLatin1String("backup"))
            s.logos().backup();
        else
            s.logos().restore();
        QTRY_COMPARE(s.fakes.messages.shown.size(), 1);
        QCOMPARE(outside(), before);
        const FakeMessages::Shown &message = s.fakes.messages.shown.first();
        // Comparing the two truth values checks both ways: a refused row must not claim success,
        // and a completed one must.
        QVERIFY2((message.title == QLatin1String("Success")) == success, qPrintable(message.text));
        if (!written.isEmpty())
            QCOMPARE(Sandbox::contentOf(s.fakes.driveCFile(written)), QByteArray("picture"));
        if (command == QLatin1String("backup"))
            QCOMPARE(Sandbox::contentOf(s.fakes.driveCFile(QStringLiteral("backup2.bmp"))), QByteArray("shut"));
    }

    // The panel opens on the Image tab, previewing the shut-down logo whatever
    // is chosen, and hides the in-tab viewer only while it is open.
    void thePanelOpensAndCloses()
    {
        Setup s;
        s.logos().optionClicked(LogoChanger::Screen::Startup);
        s.session.setCurrentTab(3);
        s.logos().openPanel();
        // A reference to the live state, so the checks after close() see the new values without
        // asking again.
        const LogoChanger::State &panel = s.logos().state();
        QCOMPARE(s.session.window().currentTab, 0);
        QCOMPARE(panel.top, 100);
        // The preview and the choice are separate: opening the panel shows the shut-down logo but
        // leaves Startup chosen, and that choice is what applyChange goes by.
        QCOMPARE(panel.previewPath, s.logos().logoFile(LogoChanger::Screen::Shutdown));
        QCOMPARE(panel.screen, LogoChanger::Screen::Startup);
        QVERIFY(s.session.image().state().inTabPanelVisible);  // it was not in view
        s.logos().close();
        QCOMPARE(panel.top, 6000);
        QVERIFY(s.session.image().state().inTabPanelVisible);
    }
};

QTEST_GUILESS_MAIN(TestLogoChanger)
#include "tst_logochanger.moc"
