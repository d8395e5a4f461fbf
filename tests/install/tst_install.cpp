#include "desktop.h"
#include "mediafixtures.h"
#include "picturefixtures.h"
#include "sandbox.h"
#include "needs.h"

#include <QDir>
#include <QFileInfo>
#include <QSvgRenderer>
#include <QTest>

namespace {

const QString kTitle = QStringLiteral("^Tarnivox 98 1.0 Beta 1$");

struct Run {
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
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
        return r;
    }
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

// The value of a key of a desktop entry; empty when it has none.
QString valueOf(const QByteArray &desktopEntry, const QByteArray &key)
{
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
    void initTestCase()
    {
        QVERIFY(root_.isValid());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DESTDIR"), root_.path());
        const Run install = run(QStringLiteral(CMAKE_COMMAND_PATH),
                                {QStringLiteral("--install"), QStringLiteral(BUILD_FOLDER), QStringLiteral("--prefix"),
                                 QStringLiteral("/opt/tarnivox")},
                                env);
        QVERIFY2(install.exitCode == 0, install.out + install.err);
        prefix_ = root_.path() + QStringLiteral("/opt/tarnivox/");
    }

    void placesEveryPart_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("executable");
        QTest::newRow("program") << QStringLiteral(INSTALL_BINDIR "/tarnivox") << true;
        QTest::newRow("metafile helper") << QStringLiteral(HELPER_INSTALL_DIR "/tarnivox-metafiles") << true;
        QTest::newRow("media module") << QStringLiteral(MODULE_INSTALL_DIR "/tarnivox_mediabackends.so") << false;
        QTest::newRow("menu entry") << QStringLiteral(INSTALL_DATADIR "/applications/" APP_ID ".desktop") << false;
        QTest::newRow("appstream") << QStringLiteral(INSTALL_DATADIR "/metainfo/" APP_ID ".metainfo.xml") << false;
        QTest::newRow("icon") << QStringLiteral(INSTALL_DATADIR "/icons/hicolor/scalable/apps/tarnivox.svg") << false;
        QTest::newRow("manual") << QStringLiteral(INSTALL_MANDIR "/man1/tarnivox.1") << false;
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

    void menuEntryIsValidAndOpensTheKinds()
    {
        const QString entry = prefix_ + QStringLiteral(INSTALL_DATADIR "/applications/" APP_ID ".desktop");
        const Run check = run(QStringLiteral("desktop-file-validate"), {entry}, QProcessEnvironment::systemEnvironment());
        QVERIFY2(check.exitCode == 0 && check.out.isEmpty(), check.out + check.err);

        const QByteArray content = Sandbox::contentOf(entry);
        QCOMPARE(valueOf(content, "Exec"), QStringLiteral("tarnivox %f"));
        QCOMPARE(valueOf(content, "Icon"), QStringLiteral("tarnivox"));
        QStringList kinds = valueOf(content, "MimeType").split(QLatin1Char(';'), Qt::SkipEmptyParts);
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

    void appstreamDataIsValid()
    {
        const QString data = prefix_ + QStringLiteral(INSTALL_DATADIR "/metainfo/" APP_ID ".metainfo.xml");
        const Run check = run(QStringLiteral("appstreamcli"), {QStringLiteral("validate"), QStringLiteral("--no-net"), data},
                              QProcessEnvironment::systemEnvironment());
        QVERIFY2(check.exitCode == 0, check.out + check.err);
        QVERIFY(Sandbox::contentOf(data).contains("<launchable type=\"desktop-id\">" APP_ID ".desktop</launchable>"));
    }

    void iconIsAScalablePicture()
    {
        QSvgRenderer icon(prefix_ + QStringLiteral(INSTALL_DATADIR "/icons/hicolor/scalable/apps/tarnivox.svg"));
        QVERIFY(icon.isValid());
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
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            env.remove(QString::fromLatin1(name));
        const Run r = run(program(), {option}, env, 10000);
        QCOMPARE(r.exitCode, 0);
        QVERIFY2(r.out.startsWith(starts), r.out.constData());
        QCOMPARE(r.err, QByteArray());
    }

    // A metafile is drawn by the installed helper.
    void drawsAMetafile()
    {
        TARNIVOX_NEED(!Desktop::display().isEmpty(), "test display");
        Sandbox box;
        QVERIFY(box.writeBytes("drawing.wmf", fixtures::placeableWmf()));
        RunningProgram running(box.file(QStringLiteral("drive_c")), {box.file(QStringLiteral("drawing.wmf"))}, box.path(),
                               program());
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
        QTRY_VERIFY_WITH_TIMEOUT(Desktop::playsSound(running.process.processId()).value_or(false), 15000);
    }

    // `make package`: a Debian package of the same files, with the libraries
    // it links and what it loads at run time among its dependencies.
    void packageNamesItsDependencies()
    {
        QTemporaryDir out;
        QVERIFY(out.isValid());
        const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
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
        for (const char *package : {"libqt6widgets6", "libqt6multimedia6", "libfluidsynth3", "libwmf-0.2-7",
                                    "libjpeg62-turbo", "timgm6mb-soundfont", "gstreamer1.0-plugins-good",
                                    "gstreamer1.0-libav"})
            QVERIFY2(depends.out.contains(package), package);

        const Run contents = run(QStringLiteral("dpkg-deb"), {QStringLiteral("--contents"), deb}, env);
        QCOMPARE(contents.exitCode, 0);
        for (const QString &path : {QStringLiteral(INSTALL_BINDIR "/tarnivox"),
                                    QStringLiteral(HELPER_INSTALL_DIR "/tarnivox-metafiles"),
                                    QStringLiteral(MODULE_INSTALL_DIR "/tarnivox_mediabackends.so"),
                                    QStringLiteral(INSTALL_DATADIR "/applications/" APP_ID ".desktop")})
            QVERIFY2(contents.out.contains(" ./usr/" + path.toUtf8() + '\n'), qPrintable(path));
    }

private:
    QString program() const { return prefix_ + QStringLiteral(INSTALL_BINDIR "/tarnivox"); }

    QTemporaryDir root_;
    QString prefix_;
};

QTEST_MAIN(TestInstall)
#include "tst_install.moc"
