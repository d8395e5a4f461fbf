/*
 * Installs the build into a temporary root and checks the result from outside, with the tools a
 * desktop and a Debian system use. initTestCase must run first: it fills root_ and sets prefix_,
 * from which the later tests build their paths to the installed program and its data. The static
 * checks read those files or hand them to validators, while the live ones start the program and
 * watch its process, windows, pixels and sound. The helpers before the class run commands to their
 * end, find processes through /proc and read desktop entries. The package test packs the build
 * folder afresh and does not read the installed tree.
 */
#include "desktop.h"
#include "person.h"
#include "mediafixtures.h"
#include "picturefixtures.h"
#include "sandbox.h"
#include "needs.h"

#include <QDir>
#include <QFile>
#include <csignal>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <QTest>

namespace {

// A pattern, not plain text: the anchors keep a window whose title merely contains these words
// from being taken for the main window.
const QString kTitle = QStringLiteral("^Tarnivox 98 1.0 Beta 1$");

struct Run {
    // Doubles as the failure mark: it stays -1 when the program could not start, ran out of time
    // or was ended by a signal, so a comparison with 0 covers all of these.
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs a program to its end with the given environment; exit code -1 when it
// did not end in time.
Run run(const QString &program, const QStringList &arguments, const QProcessEnvironment &env, int timeoutMs = 60000)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, arguments);
    Run r;
    // Also false when the program could not be started at all. The second wait lets the killed
    // process be reaped before p is destroyed. out and err stay empty on this path, so a failure
    // message built from them says nothing.
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
        return r;
    }
    // After a crash exitCode() has no meaning, so it is replaced by -1; whatever was printed
    // before the crash is still kept.
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

// The process running `program` with `file` among its arguments; 0 if none.
qint64 programFor(const QByteArray &program, const QByteArray &file)
{
    // The listing also holds names such as "self" and ".", which are no process numbers; the
    // failed conversion to a number drops them.
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        // The link names the running binary with symbolic links resolved, so `program` must be a
        // canonical path or nothing matches. A process whose link cannot be read yields an empty
        // target and is passed over.
        if (!number || QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(pid)).toUtf8() != program)
            continue;
        // cmdline separates the arguments by zero bytes. Splitting there compares whole arguments:
        // a process given "/tmp/a/tone.wav.bak" is not taken for one given "/tmp/a/tone.wav".
        if (Sandbox::contentOf(QStringLiteral("/proc/%1/cmdline").arg(pid)).split('\0').contains(file))
            return pid;
    }
    return 0;
}

// How many pixels of a screen area are pure red or pure green.
int colouredPixels(const QImage &shot, const QRect &area)
{
    int count = 0;
    // Clipping keeps pixel() inside the image when a window reaches over the edge of the screen.
    // Without any overlap the rectangle is empty, the loops do not run and the count is 0.
    const QRect r = area.intersected(shot.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            // The limits allow for slightly shifted colours, as JPEG compression gives: (250, 10,
            // 5) counts as red. White does not count, because its green and blue are far above 40.
            const QRgb c = shot.pixel(x, y);
            count += (qRed(c) > 200 && qGreen(c) < 40 && qBlue(c) < 40) || (qGreen(c) > 200 && qRed(c) < 40 && qBlue(c) < 40);
        }
    return count;
}

// The value of a key of a desktop entry; empty when it has none.
QString valueOf(const QByteArray &desktopEntry, const QByteArray &key)
{
    // The first matching line wins, whatever group of the entry it is in. The "=" belongs to the
    // match, so asking for "Name" does not return the value of "Name[de]".
    for (const QByteArray &line : desktopEntry.split('\n')) {
        if (line.startsWith(key + '='))
            return QString::fromUtf8(line.mid(key.size() + 1));
    }
    return {};
}

}  // namespace

// Installs this build into a temporary folder (DESTDIR, and a prefix other
// than the configured one) and uses what was installed.
class TestInstall : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this before the other test functions and runs none of them when it fails, so
    // they may rely on prefix_ being set.
    void initTestCase()
    {
        QVERIFY(root_.isValid());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // CMake puts DESTDIR in front of the prefix, so the files land in <root>/opt/tarnivox and
        // the real /opt stays untouched. Only this copy of the environment has the variable; later
        // commands do not inherit it.
        env.insert(QStringLiteral("DESTDIR"), root_.path());
        const Run install = run(QStringLiteral(CMAKE_COMMAND_PATH),
                                {QStringLiteral("--install"), QStringLiteral(BUILD_FOLDER), QStringLiteral("--prefix"),
                                 QStringLiteral("/opt/tarnivox")},
                                env);
        QVERIFY2(install.exitCode == 0, install.out + install.err);
        // Ends in a slash because the tests append relative install folders directly to it.
        prefix_ = root_.path() + QStringLiteral("/opt/tarnivox/");
    }

    void placesEveryPart_data()
    {
        QTest::addColumn<QString>("path");
        // Compared in both directions: a data file or the module installed with the executable bit
        // fails just as a program without it does.
        QTest::addColumn<bool>("executable");
        QTest::newRow("program") << QStringLiteral(INSTALL_BINDIR "/tarnivox") << true;
        QTest::newRow("metafile helper") << QStringLiteral(HELPER_INSTALL_DIR "/tarnivox-metafiles") << true;
        QTest::newRow("media module") << QStringLiteral(MODULE_INSTALL_DIR "/tarnivox_mediabackends.so") << false;
        QTest::newRow("menu entry") << QStringLiteral(INSTALL_DATADIR "/applications/" APP_ID ".desktop") << false;
        QTest::newRow("appstream") << QStringLiteral(INSTALL_DATADIR "/metainfo/" APP_ID ".metainfo.xml") << false;
        QTest::newRow("icon") << QStringLiteral(INSTALL_DATADIR "/icons/hicolor/scalable/apps/tarnivox.svg") << false;
        QTest::newRow("manual") << QStringLiteral(INSTALL_MANDIR "/man1/tarnivox.1.gz") << false;
    }
    void placesEveryPart()
    {
        QFETCH(QString, path);
        QFETCH(bool, executable);
        const QFileInfo file(prefix_ + path);
        QVERIFY2(file.isFile(), qPrintable(file.filePath()));
        QVERIFY(file.size() > 0);
        QCOMPARE(file.isExecutable(), executable);
    }

    // The manual page is compressed as Debian installs them (gzip -9n: no
    // name, no time in the header) and reads as a manual page.
    void manualIsCompressed()
    {
        const QString page = prefix_ + QStringLiteral(INSTALL_MANDIR "/man1/tarnivox.1.gz");
        const QByteArray bytes = Sandbox::contentOf(page);
        // A gzip header has ten fixed bytes, so this check must come before the single bytes are
        // read.
        QVERIFY(bytes.size() > 10);
        QCOMPARE(quint8(bytes[0]), quint8(0x1f));
        QCOMPARE(quint8(bytes[1]), quint8(0x8b));
        QCOMPARE(quint8(bytes[3]) & 0x08, 0);  // no original file name
        QCOMPARE(bytes.mid(4, 4), QByteArray(4, '\0'));  // no time
        QCOMPARE(quint8(bytes[8]), quint8(2));  // the best compression
        // With -c the page goes to standard output and the installed file stays as it is for the
        // other tests.
        const Run unpacked = run(QStringLiteral("gzip"), {QStringLiteral("-dc"), page}, QProcessEnvironment::systemEnvironment());
        QCOMPARE(unpacked.exitCode, 0);
        QVERIFY(unpacked.out.startsWith(".TH TARNIVOX 1 "));
    }

    void menuEntryIsValidAndOpensTheKinds()
    {
        const QString entry = prefix_ + QStringLiteral(INSTALL_DATADIR "/applications/" APP_ID ".desktop");
        // The validator can print warnings and hints and still exit with 0, so its output has to
        // be empty as well.
        const Run check = run(QStringLiteral("desktop-file-validate"), {entry}, QProcessEnvironment::systemEnvironment());
        QVERIFY2(check.exitCode == 0 && check.out.isEmpty(), check.out + check.err);

        const QByteArray content = Sandbox::contentOf(entry);
        QCOMPARE(valueOf(content, "Exec"), QStringLiteral("tarnivox %f"));
        QCOMPARE(valueOf(content, "Icon"), QStringLiteral("tarnivox"));
        // The list ends with a semicolon by convention, which would give an empty last part.
        QStringList kinds = valueOf(content, "MimeType").split(QLatin1Char(';'), Qt::SkipEmptyParts);
        // Both lists are sorted because the order of the types does not matter. A type that is
        // missing, extra or named twice still makes them differ.
        kinds.sort();
        QStringList expected{
            QStringLiteral("image/bmp"),         QStringLiteral("image/gif"),
            QStringLiteral("image/jpeg"),        QStringLiteral("image/wmf"),
            QStringLiteral("image/emf"),         QStringLiteral("image/vnd.microsoft.icon"),
            QStringLiteral("image/x-win-bitmap"), QStringLiteral("audio/midi"),
            QStringLiteral("audio/x-wav"),       QStringLiteral("video/x-msvideo"),
            QStringLiteral("video/quicktime"),   QStringLiteral("video/mpeg"),
        };
        expected.sort();
        QCOMPARE(kinds, expected);
    }

    // A desktop opens each kind of file the menu entry claims with the
    // installed program, as xdg-open does once the package's desktop
    // database is updated: the program starts and shows or plays the file.
    // The names take the endings a file manager knows beyond the program's
    // own three letters. Two desktops: GNOME's, which knows a file by its
    // name (gio), and xdg-open's own, which asks `file` for its content
    // (`file` names no type for an EMF).
    void xdgOpenOpensEveryClaimedKind_data()
    {
        QTest::addColumn<QString>("desktop");  // XDG_CURRENT_DESKTOP; empty: none
        QTest::addColumn<QString>("mimeType");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");  // empty: a video FFmpeg makes
        QTest::addColumn<QString>("shows");  // "picture", "sound" or "video"
        const QString picture = QStringLiteral("picture"), sound = QStringLiteral("sound"), video = QStringLiteral("video");
        struct Kind {
            const char *row, *mimeType, *name;
            QByteArray content;
            QString shows;
        };
        // One row for each type menuEntryIsValidAndOpensTheKinds expects; a type added there needs
        // a row here to be opened for real. The twelve kinds give 23 test rows: twelve for GNOME
        // and eleven by content.
        const Kind kinds[] = {
            {"jpeg", "image/jpeg", "photo.jpeg", fixtures::jpeg(400, 150), picture},
            {"gif", "image/gif", "anim.gif", fixtures::gif(64, 64, {Qt::red}), picture},
            {"bmp", "image/bmp", "picture.Dib", fixtures::bmp(200, 100), picture},
            {"wmf", "image/wmf", "drawing.wmf", fixtures::placeableWmf(), picture},
            {"emf", "image/emf", "drawing.emf", fixtures::emf(), picture},
            {"icon", "image/vnd.microsoft.icon", "app.ico", fixtures::icon({48}), picture},
            {"cursor", "image/x-win-bitmap", "arrow.cur", fixtures::icon({48}, true), picture},
            {"midi", "audio/midi", "song.midi", fixtures::midi(120), sound},
            {"wave", "audio/x-wav", "tone.wav", fixtures::wav(30000), sound},
            {"avi", "video/x-msvideo", "clip.avi", {}, video},
            {"quicktime", "video/quicktime", "clip.mov", {}, video},
            {"mpeg", "video/mpeg", "clip.mpeg", {}, video},
        };
        for (const Kind &k : kinds) {
            QTest::addRow("%s, GNOME", k.row) << QStringLiteral("GNOME") << QString::fromLatin1(k.mimeType)
                                              << QString::fromLatin1(k.name) << k.content << k.shows;
            if (QByteArray(k.row) != "emf")
                QTest::addRow("%s, by content", k.row) << QString() << QString::fromLatin1(k.mimeType)
                                                       << QString::fromLatin1(k.name) << k.content << k.shows;
        }
    }
    void xdgOpenOpensEveryClaimedKind()
    {
        QFETCH(QString, desktop);
        QFETCH(QString, mimeType);
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(QString, shows);
        if (Desktop::display().isEmpty())
            QSKIP("no test display: run the tests through scripts/test.sh");
        // playsSound() gives an optional, and this asks only whether it holds an answer. A server
        // that is reachable but silent answers false, which is still an answer, so the test goes
        // on.
        if (shows == QLatin1String("sound") && !Desktop::playsSound(0))
            QSKIP("no sound server to listen with");
        const QString applications = prefix_ + QStringLiteral(INSTALL_DATADIR "/applications");
        QVERIFY(valueOf(Sandbox::contentOf(applications + QStringLiteral("/" APP_ID ".desktop")), "MimeType")
                    .split(QLatin1Char(';'))
                    .contains(mimeType));
        // What the package's trigger does: the desktop database of the folder.
        QCOMPARE(run(QStringLiteral("update-desktop-database"), {applications}, QProcessEnvironment::systemEnvironment()).exitCode, 0);

        Sandbox box;
        if (content.isEmpty())
            QVERIFY(!fixtures::video(box.path(), name, 20).isEmpty());
        else
            QVERIFY(box.writeBytes(name.toUtf8(), content));
        // Empty folders that stand in for the user's own settings and data below, so that the
        // default programs chosen on this machine cannot decide which program opens the file.
        QVERIFY(box.makeFolder(QStringLiteral("config")) && box.makeFolder(QStringLiteral("data")));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), Desktop::display());
        // The menu entry's Exec names the program without a folder, so the installed copy must
        // come first in PATH to win over one already on the system.
        env.insert(QStringLiteral("PATH"), prefix_ + QStringLiteral(INSTALL_BINDIR ":") + env.value(QStringLiteral("PATH")));
        // The installed entry is searched first; /usr/share stays in the list for the system's
        // shared MIME database, by which names and contents are given a type.
        env.insert(QStringLiteral("XDG_DATA_DIRS"), prefix_ + QStringLiteral(INSTALL_DATADIR ":/usr/share"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), box.file(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), box.file(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_CONFIG_DIRS"), box.file(QStringLiteral("config")));
        env.insert(QStringLiteral("TARNIVOX_DRIVE_C"), box.file(QStringLiteral("drive_c")));
        env.insert(QStringLiteral("QT_XCB_GL_INTEGRATION"), QStringLiteral("none"));
        // An inherited platform choice, such as offscreen, would keep the program from showing a
        // window on the test display.
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        // The xdg tools may fall back on this variable to recognise a desktop, which would spoil
        // the rows that are meant to have none.
        env.remove(QStringLiteral("DESKTOP_SESSION"));
        if (desktop.isEmpty())
            env.remove(QStringLiteral("XDG_CURRENT_DESKTOP"));
        else
            env.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), desktop);

        // Type and handler are asked for separately before anything is opened, so a failure shows
        // whether the file was not recognised or the type led to another program.
        const Run type = run(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("filetype"), box.file(name)}, env);
        QCOMPARE(QString::fromUtf8(type.out.trimmed()), mimeType);
        const Run handler = run(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"), mimeType}, env);
        QCOMPARE(QString::fromUtf8(handler.out.trimmed()), QStringLiteral(APP_ID ".desktop"));

        QProcess open;
        open.setProcessEnvironment(env);
        open.setWorkingDirectory(box.path());
        open.start(QStringLiteral("xdg-open"), {box.file(name)});
        // This covers only the start of xdg-open itself; the program it launches comes later and
        // may be no child of this test, so it is searched for by its binary and argument.
        QVERIFY(open.waitForStarted());
        // The installed program, started for this file (by xdg-open itself,
        // or by gio, which leaves it on its own).
        const QByteArray program = QFile::encodeName(QFileInfo(prefix_ + QStringLiteral(INSTALL_BINDIR "/tarnivox")).canonicalFilePath());
        qint64 pid = 0;
        // Up to 200 searches with 100 ms between them, about 20 seconds; the loop ends as soon as
        // a process is found.
        for (int waited = 0; waited < 20000 && !pid; waited += 100) {
            pid = programFor(program, QFile::encodeName(box.file(name)));
            if (!pid)
                QThread::msleep(100);
        }
        QVERIFY2(pid, "xdg-open did not start the program");
        const QString window = Desktop::waitForWindow(pid, kTitle, 40000);
        QVERIFY2(!window.isEmpty(), "the main window did not appear");
        if (shows == QLatin1String("picture")) {
            // 400 coloured pixels are enough: the 64 x 64 red GIF has 4096 at its natural size.
            // The geometry is asked for with each new screen shot, so a window that moves or grows
            // meanwhile is still measured in the right place.
            QVERIFY2(Person::waitUntil([&](const QImage &shot) { return colouredPixels(shot, Desktop::geometry(window)) >= 20 * 20; }),
                     "the picture does not show");
        } else if (shows == QLatin1String("sound")) {
            // No answer from the sound server counts as silence here, so the check is simply tried
            // again until the time is up.
            QTRY_VERIFY2_WITH_TIMEOUT(Desktop::playsSound(pid).value_or(false), "nothing plays", 20000);
        } else {
            // A video gets a window titled with the file's name. Escaping turns "clip.avi" into
            // "clip\.avi", so the dot matches only a dot.
            const QString title = QStringLiteral("^") + QRegularExpression::escape(name) + QLatin1Char('$');
            QVERIFY2(!Desktop::waitForWindow(pid, title, 20000).isEmpty(), "no video window");
        }
        // Ended as a desktop ends it.
        ::kill(pid_t(pid), SIGTERM);
        // QProcess cannot wait for a program it did not start, so the end is seen by its /proc
        // link no longer resolving.
        QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists(QStringLiteral("/proc/%1/exe").arg(pid)), 30000);
        // xdg-open may have returned long ago, and waitForFinished() gives false for a process
        // that is no longer running, so the state is asked first.
        QVERIFY(open.state() == QProcess::NotRunning || open.waitForFinished(30000));
    }

    void appstreamDataIsValid()
    {
        const QString data = prefix_ + QStringLiteral(INSTALL_DATADIR "/metainfo/" APP_ID ".metainfo.xml");
        // Without network access the result depends only on the file, not on whether the addresses
        // in it can be reached.
        const Run check = run(QStringLiteral("appstreamcli"), {QStringLiteral("validate"), QStringLiteral("--no-net"), data},
                              QProcessEnvironment::systemEnvironment());
        QVERIFY2(check.exitCode == 0, check.out + check.err);
        QVERIFY(Sandbox::contentOf(data).contains("<launchable type=\"desktop-id\">" APP_ID ".desktop</launchable>"));
    }

    void iconIsAScalablePicture()
    {
        QSvgRenderer icon(prefix_ + QStringLiteral(INSTALL_DATADIR "/icons/hicolor/scalable/apps/tarnivox.svg"));
        QVERIFY(icon.isValid());
        // Icon themes place icons in square cells; an uneven view box would leave the picture
        // stretched or off balance there.
        QCOMPARE(icon.viewBox().width(), icon.viewBox().height());
    }

    // Both answer on a machine with no display at all.
    void helpAndVersionNeedNoDisplay_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QByteArray>("starts");
        QTest::newRow("help") << QStringLiteral("--help") << QByteArray("Usage: tarnivox [FILE]");
        QTest::newRow("version") << QStringLiteral("--version") << QByteArray("tarnivox 1.0\n");
    }
    void helpAndVersionNeedNoDisplay()
    {
        QFETCH(QString, option);
        QFETCH(QByteArray, starts);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // QT_QPA_PLATFORM goes too: a platform that needs no display, set for the test run, would
        // hide an attempt to open one.
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            env.remove(QString::fromLatin1(name));
        const Run r = run(program(), {option}, env, 10000);
        QCOMPARE(r.exitCode, 0);
        QVERIFY2(r.out.startsWith(starts), r.out.constData());
        // Even a successful answer must leave standard error empty, so a complaint about the
        // missing display fails the test.
        QCOMPARE(r.err, QByteArray());
    }

    // A metafile is drawn by the installed helper.
    void drawsAMetafile()
    {
        TARNIVOX_NEED(!Desktop::display().isEmpty(), "test display");
        Sandbox box;
        QVERIFY(box.writeBytes("drawing.wmf", fixtures::placeableWmf()));
        // Declared after box and therefore destroyed before it, so the program's object goes
        // before the folder it works in. The last argument selects the installed program.
        RunningProgram running(box.file(QStringLiteral("drive_c")), {box.file(QStringLiteral("drawing.wmf"))}, box.path(),
                               program());
        // The drawing is then looked for inside this window only. The rectangle has 48 x 24 = 1152
        // pixels, and nine tenths of them, 1036 in whole numbers, must be red, which leaves room
        // for its edges.
        const QString window = Desktop::waitForWindow(running.process.processId(), kTitle);
        QVERIFY2(!window.isEmpty(), "the main window did not appear");
        // 96 x 48 pixels with a red rectangle over the middle half: 48 x 24.
        QVERIFY2(Desktop::waitForRed(Desktop::geometry(window), 48 * 24 * 9 / 10), "the metafile was not drawn");
    }

    // A wave is played through the installed media module.
    void playsAWave()
    {
        TARNIVOX_NEED(!Desktop::display().isEmpty(), "test display");
        TARNIVOX_NEED(Desktop::playsSound(0), "sound server");
        Sandbox box;
        QVERIFY(box.writeBytes("tone.wav", fixtures::wav(20000)));
        RunningProgram running(box.file(QStringLiteral("drive_c")), {box.file(QStringLiteral("tone.wav"))}, box.path(),
                               program());
        QVERIFY(!Desktop::waitForWindow(running.process.processId(), kTitle).isEmpty());
        // Asked for this process alone, so sound from another program does not count, and repeated
        // because playing may begin some time after the window appears.
        QTRY_VERIFY_WITH_TIMEOUT(Desktop::playsSound(running.process.processId()).value_or(false), 15000);
    }

    // `make package`: a Debian package of the same files, with the libraries
    // it links and what it loads at run time among its dependencies.
    void packageNamesItsDependencies()
    {
        // A fresh folder, removed with its contents at the end of the test, so the single .deb
        // expected below can only come from this run.
        QTemporaryDir out;
        QVERIFY(out.isValid());
        const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Packing gets four minutes in place of the usual one.
        const Run pack = run(QStringLiteral(CPACK_COMMAND_PATH),
                             {QStringLiteral("--config"), QStringLiteral(BUILD_FOLDER "/CPackConfig.cmake"),
                              QStringLiteral("-B"), out.path()},
                             env, 240000);
        QVERIFY2(pack.exitCode == 0, pack.out + pack.err);
        const QStringList debs = QDir(out.path()).entryList({QStringLiteral("*.deb")});
        QCOMPARE(debs.size(), 1);
        const QString deb = out.filePath(debs.first());

        const Run depends = run(QStringLiteral("dpkg-deb"), {QStringLiteral("--field"), deb, QStringLiteral("Depends")}, env);
        QCOMPARE(depends.exitCode, 0);
        // The names are looked for as parts of the whole field, so a version behind one, as in
        // "libqt6widgets6 (>= 6.4)", does not matter.
        for (const char *package : {"libqt6widgets6", "libqt6multimedia6", "libfluidsynth3", "libwmf-0.2-7",
                                    "libjpeg62-turbo", "timgm6mb-soundfont", "gstreamer1.0-plugins-good",
                                    "gstreamer1.0-libav"})
            QVERIFY2(depends.out.contains(package), package);

        const Run contents = run(QStringLiteral("dpkg-deb"), {QStringLiteral("--contents"), deb}, env);
        QCOMPARE(contents.exitCode, 0);
        // The package installs under /usr, not under the prefix used above. The space before and
        // the line end after the path make it match a whole name, so "tarnivox-metafiles" cannot
        // pass for "tarnivox".
        for (const QString &path : {QStringLiteral(INSTALL_BINDIR "/tarnivox"),
                                    QStringLiteral(HELPER_INSTALL_DIR "/tarnivox-metafiles"),
                                    QStringLiteral(MODULE_INSTALL_DIR "/tarnivox_mediabackends.so"),
                                    QStringLiteral(INSTALL_DATADIR "/applications/" APP_ID ".desktop")})
            QVERIFY2(contents.out.contains(" ./usr/" + path.toUtf8() + '\n'), qPrintable(path));
    }

private:
    // Valid only once initTestCase has set prefix_.
    QString program() const { return prefix_ + QStringLiteral(INSTALL_BINDIR "/tarnivox"); }

    // Owns the installed tree and deletes it when the test object is destroyed.
    QTemporaryDir root_;
    QString prefix_;
};

// Supplies main(). The .moc include after it is needed because a class with Q_OBJECT is defined in
// this source file and not in a header.
QTEST_MAIN(TestInstall)
#include "tst_install.moc"
