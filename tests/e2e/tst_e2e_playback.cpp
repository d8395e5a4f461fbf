#include "desktop.h"
#include "mediafixtures.h"
#include "sandbox.h"

#include <QTest>

namespace {
const QString kTitle = QStringLiteral("^Tarnivox 98 1.0 Beta 1$");
}

class TestPlayback : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        if (Desktop::display().isEmpty())
            QSKIP("no test display: run the tests through scripts/test.sh");
    }

    // Music and sound named on the command line play while the window loads.
    void soundStartsAtOnce_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("music") << "song.mid";
        QTest::newRow("sound") << "tone.wav";
    }
    void soundStartsAtOnce()
    {
        QFETCH(QString, name);
        if (!Desktop::playsSound(0))
            QSKIP("no sound server to listen with");
        Sandbox box;
        QVERIFY(box.writeBytes(name.toUtf8(), name.endsWith(QLatin1String(".mid")) ? fixtures::midi(40) : fixtures::wav(20000)));
        RunningProgram program(box.file(QStringLiteral("drive_c")), {box.file(name)}, box.path());
        QVERIFY(!Desktop::waitForWindow(program.process.processId(), kTitle).isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(Desktop::playsSound(program.process.processId()).value_or(false), 15000);
    }

    void videoPlaysInAWindowOfItsOwn()
    {
        Sandbox box;
        QVERIFY(!fixtures::video(box.path(), QStringLiteral("clip.avi"), 8).isEmpty());
        RunningProgram program(box.file(QStringLiteral("drive_c")), {box.file(QStringLiteral("clip.avi"))}, box.path());
        QVERIFY(!Desktop::waitForWindow(program.process.processId(), kTitle).isEmpty());
        QVERIFY2(!Desktop::waitForWindow(program.process.processId(), QStringLiteral("^clip\\.avi$"), 15000).isEmpty(),
                 "no video window");
    }

    void garbageVideoSaysSo()
    {
        Sandbox box;
        QVERIFY(box.writeBytes("garbage.avi", QByteArray("not a video\n").repeated(500)));
        RunningProgram program(box.file(QStringLiteral("drive_c")), {box.file(QStringLiteral("garbage.avi"))}, box.path());
        // The message comes while the main window loads, before it shows.
        const QString message = Desktop::waitForWindow(program.process.processId(), QStringLiteral("^Tarnivox$"), 20000);
        QVERIFY2(!message.isEmpty(), "no failure message");
        Desktop::key(QStringLiteral("Return"));
        QVERIFY(!Desktop::waitForWindow(program.process.processId(), kTitle).isEmpty());
    }
};

QTEST_MAIN(TestPlayback)
#include "tst_e2e_playback.moc"
