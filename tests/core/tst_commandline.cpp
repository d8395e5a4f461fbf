#include "core/commandline.h"
#include "core/session.h"
#include "fakeports.h"

#include <QTest>

class TestCommandLine : public QObject {
    Q_OBJECT
private slots:
    void argumentTextJoinsWithBlanks()
    {
        QCOMPARE(argumentText({}), QString());
        QCOMPARE(argumentText({QStringLiteral("/my"), QStringLiteral("photo.jpg")}), QStringLiteral("/my photo.jpg"));
    }

    // openCommandLineFile takes the path, and the first activation picks the tab by it.
    void loadFile_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("openPath");
        QTest::addColumn<int>("tab");
        QTest::newRow("none") << "" << "" << 0;
        QTest::newRow("plain") << "C:\\PICS\\CAT.JPG" << "C:\\PICS\\CAT.JPG" << 0;
        QTest::newRow("quoted") << "\"C:\\PICS\\CAT.JPG\"" << "C:\\PICS\\CAT.JPG" << 0;
        QTest::newRow("lone quote") << "\"" << "" << 0;
        QTest::newRow("two quotes") << "\"\"" << "" << 0;
        QTest::newRow("quoted then another argument") << "\"/m/a.mid\" -x" << "/m/a.mid\" -" << 0;
        QTest::newRow("blanks without quotes") << "/my music/a song.mid" << "/my music/a song.mid" << 1;
        QTest::newRow("sound") << "/s/tone.WAV" << "/s/tone.WAV" << 2;
        QTest::newRow("video") << "/v/clip.avi" << "/v/clip.avi" << 3;
        // Beyond the three-letter table: by the file type of the name.
        QTest::newRow("mpg") << "/v/clip.mpg" << "/v/clip.mpg" << 3;
        QTest::newRow("mpeg") << "/v/clip.mpeg" << "/v/clip.mpeg" << 3;
        QTest::newRow("mixed case") << "/m/song.Mid" << "/m/song.Mid" << 1;
        QTest::newRow("no kind") << "/v/clip.mkv" << "/v/clip.mkv" << 0;
    }
    void loadFile()
    {
        QFETCH(QString, text);
        QFETCH(QString, openPath);
        QFETCH(int, tab);
        FakePorts fakes;
        for (FakeMediaDevice *device : {&fakes.music, &fakes.sound, &fakes.video})
            device->playable.insert(openPath);
        Session session(fakes.ports(), text);
        session.preload();
        session.loadMainWindow();
        QCOMPARE(session.openedPath(), openPath);
        session.activateMainWindow();
        QCOMPARE(session.window().currentTab, tab);
        QVERIFY(fakes.messages.shown.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
