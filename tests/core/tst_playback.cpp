#include "core/playback.h"
#include "core/session.h"
#include "fakeports.h"
#include "sharedstate.h"

#include <QTest>

namespace {

using Player = Playback::Player;

// A session after start-up, with each player's list on /media and a
// playable file selected in it.
struct Players {
    Players()
    {
        session.preload();
        session.loadMainWindow();
        session.activateMainWindow();
        for (FakeMediaDevice *d : {&fakes.music, &fakes.sound, &fakes.mci})
            d->playable = {QStringLiteral("/media/song.mid"), QStringLiteral("/media/tone.wav"),
                           QStringLiteral("/media/clip.avi"), QStringLiteral("/media/other.mid")};
        select(Player::Music, QStringLiteral("song.mid"));
        select(Player::Sound, QStringLiteral("tone.wav"));
        select(Player::Mci, QStringLiteral("clip.avi"));
    }
    void select(Player p, const QString &name) { session.playback().fileClick(p, QStringLiteral("/media"), name); }
    const PlayerState &state(Player p) const { return session.playback().state().players[static_cast<int>(p)]; }

    FakePorts fakes;
    Session session{fakes.ports(), QString()};
};

const QStringList kProperties{"Notify=0", "Wait=1", "Shareable=0", "DeviceType="};

}  // namespace

class TestPlayback : public QObject {
    Q_OBJECT
private slots:
    // Each entry point's commands and properties, in order.
    void openSequences()
    {
        Players p;
        p.session.playback().openMusic();
        QCOMPARE(p.fakes.music.log, (QStringList{"Setting=0", "STOP", "Unload", "Close"} + kProperties
                                     + QStringList{"FileName=/media/song.mid", "Open", "PLAY"}));
        QCOMPARE(p.session.state().musicPath, QStringLiteral("/media/song.mid"));
        QCOMPARE(p.state(Player::Music).bar.max(), 5000.0);

        p.session.playback().openVideo();
        QCOMPARE(p.fakes.mci.log, (QStringList{"stop", "Unload", "Close"} + kProperties
                                   + QStringList{"FileName=/media/clip.avi", "Open", "Setting=2", "PLAY"}));

        p.fakes.sound.log.clear();
        p.session.playback().play(Player::Sound);  // a double click: stop first, no closing
        QCOMPARE(p.fakes.sound.log, (QStringList{"Stop", "Setting=0"} + kProperties
                                     + QStringList{"FileName=/media/tone.wav", "Open", "PLAY"}));

        p.fakes.mci.log.clear();
        p.session.playback().play(Player::Mci);
        QCOMPARE(p.fakes.mci.commands(), (QStringList{"stop", "Unload", "Close", "stop", "Open", "PLAY"}));
        QVERIFY(p.state(Player::Mci).timerEnabled);
    }

    // The commands every entry point sends, by player.
    void commandOrderOfEveryVariant_data()
    {
        QTest::addColumn<int>("entry");
        QTest::addColumn<int>("player");
        QTest::addColumn<QStringList>("commands");
        const QStringList full{"STOP", "Unload", "Close", "Open", "PLAY"};
        const QStringList fullLower{"stop", "Unload", "Close", "Open", "PLAY"};
        QTest::newRow("ldmus") << 0 << 0 << QStringList{"Setting=0"} + full;
        QTest::newRow("PM") << 1 << 0 << QStringList{"Setting=0"} + full;
        QTest::newRow("ldsnd") << 2 << 1 << QStringList{"Setting=0"} + fullLower;
        QTest::newRow("PS") << 3 << 1 << QStringList{"Setting=0"} + fullLower;
        QTest::newRow("ldmci") << 4 << 2 << QStringList{"stop", "Unload", "Close", "Open", "Setting=2", "PLAY"};
        QTest::newRow("PA") << 5 << 2 << QStringList{"stop", "Unload", "Close", "Open", "Setting=2", "PLAY"};
        QTest::newRow("double click music") << 6 << 0 << QStringList{"Stop", "Setting=0", "Open", "PLAY"};
        QTest::newRow("double click mci") << 7 << 2
                                          << QStringList{"stop", "Unload", "Close", "stop", "Open", "Setting=2", "PLAY"};
        QTest::newRow("LoadFileMUS") << 8 << 0 << QStringList{"Setting=0"} + full;
        QTest::newRow("LoadFileSND") << 9 << 1 << QStringList{"Setting=0"} + fullLower;
        QTest::newRow("LoadFileMCI") << 10 << 2 << QStringList{"stop", "Unload", "Close", "Open", "Setting=2", "PLAY"};
    }
    void commandOrderOfEveryVariant()
    {
        QFETCH(int, entry);
        QFETCH(int, player);
        QFETCH(QStringList, commands);
        Players p;
        sharedState(p.session).openPath = QStringList{"/media/song.mid", "/media/tone.wav", "/media/clip.avi"}[player];
        Playback &pb = p.session.playback();
        const std::function<void()> entries[] = {
            [&] { pb.openMusic(); },  [&] { pb.playMusic(); }, [&] { pb.openSound(); }, [&] { pb.playSound(); },
            [&] { pb.openVideo(); },  [&] { pb.playVideo(); }, [&] { pb.play(Player::Music); }, [&] { pb.play(Player::Mci); },
            [&] { pb.openMusicPath(); }, [&] { pb.openSoundPath(); }, [&] { pb.openVideoPath(); },
        };
        entries[entry]();
        FakeMediaDevice *device = QList<FakeMediaDevice *>{&p.fakes.music, &p.fakes.sound, &p.fakes.mci}[player];
        QStringList sent;
        for (const QString &e : device->log)
            if (!e.contains(QLatin1Char('=')) || e.startsWith(QLatin1String("Setting")))
                sent << e;
        QCOMPARE(sent, commands);
        QVERIFY(device->open);
        QVERIFY(p.fakes.messages.shown.isEmpty());
    }

    void failureSkipsOrSaysSo_data()
    {
        QTest::addColumn<int>("entry");
        QTest::addColumn<bool>("message");
        QTest::addColumn<bool>("timer");
        QTest::newRow("ldmus skips") << 0 << false << true;
        QTest::newRow("ldmci says so") << 1 << true << false;
        QTest::newRow("Play MCI File skips") << 2 << false << true;
        QTest::newRow("double click on File4 says so") << 3 << true << false;
        QTest::newRow("LoadFileMCI says so") << 4 << true << false;
        QTest::newRow("LoadFileMUS skips") << 5 << false << true;
    }
    void failureSkipsOrSaysSo()
    {
        QFETCH(int, entry);
        QFETCH(bool, message);
        QFETCH(bool, timer);
        Players p;
        p.select(Player::Music, QStringLiteral("broken.mid"));
        p.select(Player::Mci, QStringLiteral("garbage.avi"));
        sharedState(p.session).openPath = QStringLiteral("/media/garbage.avi");
        Playback &pb = p.session.playback();
        pb.stopMusic();  // every timer starts enabled: stop two to see what the sequence does to them
        pb.stopVideo();
        switch (entry) {
        case 0: pb.openMusic(); break;
        case 1: pb.openVideo(); break;
        case 2: pb.playVideo(); break;
        case 3: pb.play(Player::Mci); break;
        case 4: pb.openVideoPath(); break;
        case 5: sharedState(p.session).openPath = QStringLiteral("/media/garbage.mid"); pb.openMusicPath(); break;
        }
        QCOMPARE(p.fakes.messages.shown.size(), message ? 1 : 0);
        if (message) {
            QCOMPARE(p.fakes.messages.shown[0].text, Playback::kFailureMessage);
            QCOMPARE(p.fakes.messages.shown[0].title, kAppTitle);
        }
        const Player player = entry == 0 || entry == 5 ? Player::Music : Player::Mci;
        QCOMPARE(p.state(player).timerEnabled, timer);
        QCOMPARE(p.state(player).bar.max(), 100.0);  // the bar keeps its maximum
    }

    void nothingSelectedOpensTheBareFolder()
    {
        Players p;
        p.select(Player::Music, QString());
        p.session.playback().openMusic();
        QCOMPARE(p.session.state().musicPath, QStringLiteral("/media/"));
        QVERIFY(p.fakes.messages.shown.isEmpty());
    }

    void soundBarDropsToZeroAndComesBack()
    {
        Players p;
        p.session.playback().openSound();
        p.fakes.sound.position_ = 1200;
        p.session.playback().tick(Player::Sound);
        QCOMPARE(p.state(Player::Sound).bar.value(), 1200.0);
        p.session.playback().stopSound();
        QCOMPARE(p.state(Player::Sound).bar.value(), 0.0);
        QVERIFY(p.state(Player::Sound).timerEnabled);
        p.session.playback().tick(Player::Sound);
        QCOMPARE(p.state(Player::Sound).bar.value(), 1200.0);

        p.session.playback().openMusic();
        p.fakes.music.position_ = 700;
        p.session.playback().tick(Player::Music);
        p.session.playback().stopMusic();  // Music and MCI stop their timers instead
        p.fakes.music.position_ = 900;
        p.session.playback().tick(Player::Music);
        QCOMPARE(p.state(Player::Music).bar.value(), 700.0);
    }

    void positionOutsideTheBarIsSkipped()
    {
        Players p;
        p.session.playback().openSound();
        p.fakes.sound.position_ = 6000;  // past the 5000 ms length
        p.session.playback().tick(Player::Sound);
        QCOMPARE(p.state(Player::Sound).bar.value(), 0.0);
    }

    void endOfPlayback_data()
    {
        QTest::addColumn<bool>("backToSearch");
        QTest::newRow("stays on its tab") << false;
        QTest::newRow("back to the search") << true;
    }
    void endOfPlayback()
    {
        QFETCH(bool, backToSearch);
        Players p;
        p.session.setCurrentTab(2);
        p.session.playback().openMusic();
        p.session.playback().openSound();
        p.fakes.music.position_ = 3000;
        p.session.playback().tick(Player::Music);
        sharedState(p.session).backToSearch = backToSearch;
        p.fakes.music.log.clear();
        p.fakes.music.done();
        QCOMPARE(p.fakes.music.commands(), (QStringList{"Stop", "UNLOAD", "CLOSE"}));
        QVERIFY(!p.state(Player::Music).timerEnabled);
        QCOMPARE(p.state(Player::Music).bar.value(), 0.0);
        QVERIFY(p.state(Player::Sound).timerEnabled);  // the other player plays on
        QCOMPARE(p.session.window().currentTab, backToSearch ? 4 : 2);
        QVERIFY(!p.session.state().backToSearch);
        p.session.setCurrentTab(1);
        p.fakes.sound.done();  // the next end leaves the tab alone
        QCOMPARE(p.session.window().currentTab, 1);
        QCOMPARE(p.fakes.sound.commands().mid(p.fakes.sound.commands().size() - 2), (QStringList{"UNLOAD", "CLOSE"}));
    }

    void openByPathSelectsItsTabOnlyWhenAsked()
    {
        Players p;
        sharedState(p.session).openPath = QStringLiteral("/media/song.mid");
        p.session.playback().openMusicPath();
        QCOMPARE(p.session.window().currentTab, 0);
        QCOMPARE(p.session.window().toolbar.openTip, QStringLiteral("Open Image"));
        QVERIFY(!p.session.window().toolbar.zoomInEnabled);
        QCOMPARE(p.fakes.music.fileName, QStringLiteral("/media/song.mid"));
        QVERIFY(p.session.state().musicPath.isEmpty());  // open by path leaves the current file
        sharedState(p.session).selectKindTab = 1;
        p.session.playback().openSoundPath();
        QCOMPARE(p.session.window().currentTab, 2);
        QCOMPARE(p.session.window().toolbar.closeTip, QStringLiteral("Close Sound"));
    }

    // A device that reports its open later: the steps after "Open" wait for
    // it, and a stop or another open meanwhile overtakes it.
    void openReportedLaterGoesOnThen()
    {
        Players p;
        p.fakes.music.deferOpens = true;
        p.fakes.mci.deferOpens = true;
        Playback &pb = p.session.playback();
        pb.openMusic();
        QCOMPARE(p.fakes.music.commands(), (QStringList{"STOP", "Unload", "Close", "Open"}));
        QVERIFY(!p.state(Player::Music).fileOpen);
        p.fakes.music.finishOpens();
        QCOMPARE(p.fakes.music.commands(), (QStringList{"STOP", "Unload", "Close", "Open", "PLAY"}));
        QCOMPARE(p.state(Player::Music).bar.max(), 5000.0);
        QVERIFY(p.state(Player::Music).fileOpen);

        // Close while it opens: nothing plays when it has opened.
        p.fakes.music.log.clear();
        pb.openMusic();
        pb.stopMusic();
        p.fakes.music.finishOpens();
        QCOMPARE(p.fakes.music.commands(), (QStringList{"STOP", "Unload", "Close", "Open", "Stop"}));
        QVERIFY(!p.state(Player::Music).timerEnabled);

        // Two opens in a row: only the second goes on, once.
        p.fakes.music.log.clear();
        p.select(Player::Music, QStringLiteral("other.mid"));
        pb.play(Player::Music);
        pb.play(Player::Music);
        p.fakes.music.finishOpens();
        QCOMPARE(p.fakes.music.commands().count(QStringLiteral("PLAY")), 1);

        // A failure reported later says so once on MCI, and plays nothing.
        p.select(Player::Mci, QStringLiteral("garbage.avi"));
        pb.openVideo();
        QVERIFY(p.fakes.messages.shown.isEmpty());
        p.fakes.mci.finishOpens();
        QCOMPARE(p.fakes.messages.shown.size(), 1);
        QVERIFY(!p.fakes.mci.commands().contains(QStringLiteral("PLAY")));
    }

    // The toolbar's Open takes the folder and entry the list shows now, not
    // the ones of the last click: after a change of folder with nothing
    // selected, the bare folder, which plays nothing.
    void openTakesWhatTheListShows_data()
    {
        QTest::addColumn<int>("player");
        QTest::addColumn<int>("messages");
        QTest::newRow("music") << 0 << 0;
        QTest::newRow("mci") << 2 << 1;
    }
    void openTakesWhatTheListShows()
    {
        QFETCH(int, player);
        QFETCH(int, messages);
        Players p;
        const auto which = static_cast<Player>(player);
        Playback &pb = p.session.playback();
        pb.listShown(which, QStringLiteral("/elsewhere"), QString());
        player == 0 ? pb.openMusic() : pb.openVideo();
        FakeMediaDevice &device = player == 0 ? p.fakes.music : p.fakes.mci;
        QCOMPARE(device.fileName, QStringLiteral("/elsewhere/"));
        QVERIFY(!device.commands().contains(QStringLiteral("PLAY")) || !device.open);
        QCOMPARE(p.fakes.messages.shown.size(), messages);
        // The tip follows clicks only.
        QCOMPARE(p.session.playback().state().lists[player].tip,
                 QStringLiteral("/media/") + (player == 0 ? QStringLiteral("song.mid") : QStringLiteral("clip.avi")));
    }

    void listClickNamesTheFile()
    {
        Players p;
        p.session.playback().fileClick(Player::Music, QStringLiteral("/"), QStringLiteral("SONG.MID"));
        QCOMPARE(p.session.playback().state().lists[0].tip, QStringLiteral("/SONG.MID"));
    }
};

QTEST_GUILESS_MAIN(TestPlayback)
#include "tst_playback.moc"
