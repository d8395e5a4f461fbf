/*
 * Drives the music, sound and video players of a Session against fake devices and checks what they
 * are told and what the state shows afterwards. A Players object brings up a session with a file
 * selected for each player; a test then calls Playback or the session, and reads the device's log
 * of commands, the messages shown, the bar, the timer and the current tab. The fakes also play the
 * device's part: they refuse files that are not in their playable list, hold back an open until
 * finishOpens, and report the end of a file through done.
 */
#include "core/playback.h"
#include "core/session.h"
#include "fakeports.h"

#include <QTest>

namespace {

using Player = Playback::Player;

// A session after start-up, with each player's list on /media and a
// playable file selected in it.
struct Players {
    // Goes through start-up in order before anything is selected, so the tests start with a
    // session that is in use. Selecting sends nothing to the devices, which is why the logs are
    // still empty when a test begins.
    Players()
    {
        session.preload();
        session.loadMainWindow();
        session.activateMainWindow();
        // The same list goes to all three devices. Names missing from it, such as "garbage.avi",
        // are the ones used for a failing open.
        for (FakeMediaDevice *d : {&fakes.music, &fakes.sound, &fakes.video})
            d->playable = {QStringLiteral("/media/song.mid"), QStringLiteral("/media/tone.wav"),
                           QStringLiteral("/media/clip.avi"), QStringLiteral("/media/other.mid")};
        select(Player::Music, QStringLiteral("song.mid"));
        select(Player::Sound, QStringLiteral("tone.wav"));
        select(Player::Video, QStringLiteral("clip.avi"));
    }
    // Goes the way of a click in the list, so it sets the tip as well as the selection.
    void select(Player p, const QString &name) { session.playback().fileClick(p, QStringLiteral("/media"), name); }
    // The enum's value is the index: 0 for music, 1 for sound, 2 for video. The rows that name a
    // player by number rely on this.
    const PlayerState &state(Player p) const { return session.playback().state().players[static_cast<int>(p)]; }

    // Must stay declared before the session, which is built from its ports. Members are destroyed
    // in reverse order, so the fakes are still there while the session goes down.
    FakePorts fakes;
    Session session{fakes.ports(), QString()};
};

}  // namespace

class TestPlayback : public QObject {
    Q_OBJECT
private slots:
    // Each entry point's calls and the file it opens.
    void openSequences()
    {
        Players p;
        p.session.playback().openSelected(Player::Music);
        QCOMPARE(p.fakes.music.log, (QStringList{"Stop", "Close", "Open", "Play"}));
        QCOMPARE(p.fakes.music.fileName, QStringLiteral("/media/song.mid"));
        QCOMPARE(p.session.state().currentFile(MediaKind::Music), QStringLiteral("/media/song.mid"));
        // The maximum is the length the device reports, 5000 ms, and it is known only once the
        // file is open.
        QCOMPARE(p.state(Player::Music).bar.max(), 5000.0);

        p.session.playback().openSelected(Player::Video);
        QCOMPARE(p.fakes.video.log, (QStringList{"Stop", "Close", "Open", "Play"}));
        QCOMPARE(p.fakes.video.fileName, QStringLiteral("/media/clip.avi"));

        p.fakes.sound.log.clear();
        p.session.playback().play(Player::Sound);  // a double click: stop first, no closing
        QCOMPARE(p.fakes.sound.log, (QStringList{"Stop", "Open", "Play"}));
        QCOMPARE(p.fakes.sound.fileName, QStringLiteral("/media/tone.wav"));

        // Emptied because the open above has already left four commands in the log.
        p.fakes.video.log.clear();
        p.session.playback().play(Player::Video);
        // Video closes what is open and then runs the same stop, open and play as the others,
        // hence the second "Stop".
        QCOMPARE(p.fakes.video.log, (QStringList{"Stop", "Close", "Stop", "Open", "Play"}));
        QVERIFY(p.state(Player::Video).timerEnabled);
    }

    // The commands every entry point sends, by player.
    void commandOrderOfEveryVariant_data()
    {
        // An index into the table of calls in the test, so the rows and that table must be kept in
        // the same order. The player column picks the path and the device to look at.
        QTest::addColumn<int>("entry");
        QTest::addColumn<int>("player");
        QTest::addColumn<QStringList>("commands");
        const QStringList full{"Stop", "Close", "Open", "Play"};
        QTest::newRow("open music") << 0 << 0 << full;
        QTest::newRow("play music") << 1 << 0 << full;
        QTest::newRow("open sound") << 2 << 1 << full;
        QTest::newRow("play sound") << 3 << 1 << full;
        QTest::newRow("open video") << 4 << 2 << full;
        QTest::newRow("play video") << 5 << 2 << full;
        QTest::newRow("double click music") << 6 << 0 << QStringList{"Stop", "Open", "Play"};
        QTest::newRow("double click video") << 7 << 2 << QStringList{"Stop", "Close", "Stop", "Open", "Play"};
        QTest::newRow("music path") << 8 << 0 << full;
        QTest::newRow("sound path") << 9 << 1 << full;
        QTest::newRow("video path") << 10 << 2 << full;
    }
    void commandOrderOfEveryVariant()
    {
        QFETCH(int, entry);
        QFETCH(int, player);
        QFETCH(QStringList, commands);
        Players p;
        const QString path = QStringList{"/media/song.mid", "/media/tone.wav", "/media/clip.avi"}[player];
        Playback &pb = p.session.playback();
        // Filled in the order of the row numbers: 0 to 5 are open and play for music, sound and
        // video in turn, 6 and 7 the double clicks, 8 to 10 the opens by path. The calls hold
        // references to the locals above and are used only within this slot.
        const std::function<void()> entries[] = {
            [&] { pb.openSelected(Player::Music); },  [&] { pb.playSelected(Player::Music); }, [&] { pb.openSelected(Player::Sound); }, [&] { pb.playSelected(Player::Sound); },
            [&] { pb.openSelected(Player::Video); },  [&] { pb.playSelected(Player::Video); }, [&] { pb.play(Player::Music); }, [&] { pb.play(Player::Video); },
            [&] { pb.open(Player::Music, path, false); }, [&] { pb.open(Player::Sound, path, false); },
            [&] { pb.open(Player::Video, path, false); },
        };
        entries[entry]();
        // Picked by the same number as the path, so the log read is that of the player the call
        // was meant for.
        FakeMediaDevice *device = QList<FakeMediaDevice *>{&p.fakes.music, &p.fakes.sound, &p.fakes.video}[player];
        QCOMPARE(device->log, commands);
        QVERIFY(device->isOpen);
        QVERIFY(p.fakes.messages.shown.isEmpty());
    }

    // A failed open ends in one of two ways. Either it is passed over and the sequence runs on,
    // which switches the timer on, or a message is shown and the sequence stops there, leaving the
    // timer off. The way depends on the call and not only on the player: rows 1 and 2 are both
    // video and differ.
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
        // Neither name is in the playable list, so the devices refuse them.
        p.select(Player::Music, QStringLiteral("broken.mid"));
        p.select(Player::Video, QStringLiteral("garbage.avi"));
        Playback &pb = p.session.playback();
        pb.stop(Player::Music);  // every timer starts enabled: stop two to see what the sequence does to them
        pb.stop(Player::Video);
        switch (entry) {
        case 0: pb.openSelected(Player::Music); break;
        case 1: pb.openSelected(Player::Video); break;
        case 2: pb.playSelected(Player::Video); break;
        case 3: pb.play(Player::Video); break;
        case 4: pb.open(Player::Video, QStringLiteral("/media/garbage.avi"), false); break;
        case 5: pb.open(Player::Music, QStringLiteral("/media/garbage.mid"), false); break;
        }
        QCOMPARE(p.fakes.messages.shown.size(), message ? 1 : 0);
        if (message) {
            // Read only after the size check above, as the list is empty when nothing was said.
            QCOMPARE(p.fakes.messages.shown[0].text, Playback::kFailureMessage);
            QCOMPARE(p.fakes.messages.shown[0].title, kAppTitle);
        }
        // Rows 0 and 5 are the music ones; the others open video.
        const Player player = entry == 0 || entry == 5 ? Player::Music : Player::Video;
        QCOMPARE(p.state(player).timerEnabled, timer);
        // 100 is the maximum from before a file was open. A failed open has no length to put in
        // its place.
        QCOMPARE(p.state(player).bar.max(), 100.0);  // the bar keeps its maximum
    }

    // A found video the device refuses: its tab is in front before the
    // message waits for the person.
    void aRefusedFoundFileIsSaidOverItsTab()
    {
        Players p;
        p.session.setCurrentTab(4);
        // Starts at -1 so that a signal that never came is told apart from one that came before
        // any message.
        int messagesWhenTabShown = -1;
        // Connected after the change to tab 4, so that change is not recorded. The lambda notes
        // how many messages had been shown at the moment the tab changed.
        connect(&p.session, &Session::currentTabChanged, this,
                [&p, &messagesWhenTabShown] { messagesWhenTabShown = int(p.fakes.messages.shown.size()); });
        p.session.search().foundEnterPressed(QStringLiteral("/media/garbage.avi"));
        QCOMPARE(p.fakes.messages.shown.size(), 1);
        QCOMPARE(p.fakes.messages.shown[0].text, Playback::kFailureMessage);
        // Zero means the tab came first. A 1 would mean that the message was shown while the
        // search was still in front.
        QCOMPARE(messagesWhenTabShown, 0);
        QCOMPARE(p.session.window().currentTab, 3);
    }

    // The folder and an empty name join to "/media/", which is passed on like a file. The music
    // device refuses it, and since music skips failures no message comes up.
    void nothingSelectedOpensTheBareFolder()
    {
        Players p;
        p.select(Player::Music, QString());
        p.session.playback().openSelected(Player::Music);
        QCOMPARE(p.session.state().currentFile(MediaKind::Music), QStringLiteral("/media/"));
        QVERIFY(p.fakes.messages.shown.isEmpty());
    }

    // Stopping sound puts its bar at 0 but leaves the timer on, so the next tick reads the device
    // again and the bar returns to 1200. Music's timer goes off with the stop, so its tick does
    // nothing and the bar stays at 700 although the device says 900.
    void soundBarDropsToZeroAndComesBack()
    {
        Players p;
        p.session.playback().openSelected(Player::Sound);
        p.fakes.sound.position_ = 1200;
        p.session.playback().tick(Player::Sound);
        QCOMPARE(p.state(Player::Sound).bar.value(), 1200.0);
        p.session.playback().stop(Player::Sound);
        QCOMPARE(p.state(Player::Sound).bar.value(), 0.0);
        QVERIFY(p.state(Player::Sound).timerEnabled);
        p.session.playback().tick(Player::Sound);
        QCOMPARE(p.state(Player::Sound).bar.value(), 1200.0);

        p.session.playback().openSelected(Player::Music);
        p.fakes.music.position_ = 700;
        p.session.playback().tick(Player::Music);
        p.session.playback().stop(Player::Music);  // Music and Video stop their timers instead
        p.fakes.music.position_ = 900;
        p.session.playback().tick(Player::Music);
        QCOMPARE(p.state(Player::Music).bar.value(), 700.0);
    }

    void positionOutsideTheBarIsSkipped()
    {
        Players p;
        p.session.playback().openSelected(Player::Sound);
        // The value is dropped, not cut to 5000, so the bar stays at 0 where it was.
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
        // Opening as a found entry brings the music tab, 1, to the front and notes that the search
        // is to come back at the end. Opening through the player leaves the tab at 0.
        if (backToSearch)
            p.session.open(QStringLiteral("/media/song.mid"), OpenOrigin::Found);  // a found entry opened
        else
            p.session.playback().openSelected(Player::Music);
        QCOMPARE(p.session.window().currentTab, backToSearch ? 1 : 0);
        // Moves away before the end, to show that the way back leads to the search from whichever
        // tab is in front, not only from the player's own.
        p.session.setCurrentTab(2);
        p.session.playback().openSelected(Player::Sound);
        p.fakes.music.position_ = 3000;
        p.session.playback().tick(Player::Music);
        // Cleared so that the log holds just what the end of the file causes.
        p.fakes.music.log.clear();
        // The device reports the end by itself; nothing in the test asks for a stop.
        p.fakes.music.done();
        QCOMPARE(p.fakes.music.log, (QStringList{"Stop", "Close"}));
        QVERIFY(!p.state(Player::Music).timerEnabled);
        QCOMPARE(p.state(Player::Music).bar.value(), 0.0);
        QVERIFY(p.state(Player::Sound).timerEnabled);  // the other player plays on
        QCOMPARE(p.session.window().currentTab, backToSearch ? 4 : 2);
        // The return to the search is used up by the first end. If it were kept, the end of the
        // sound would pull the person off tab 1.
        p.session.setCurrentTab(1);
        p.fakes.sound.done();  // the next end leaves the tab alone
        QCOMPARE(p.session.window().currentTab, 1);
        QCOMPARE(p.fakes.sound.log.last(), QStringLiteral("Close"));
    }

    void openByPathSelectsItsTabOnlyWhenAsked()
    {
        Players p;
        p.session.playback().open(Player::Music, QStringLiteral("/media/song.mid"), false);
        // Without the request the first tab stays, and the toolbar keeps that tab's tips and
        // buttons although music is now open.
        QCOMPARE(p.session.window().currentTab, 0);
        QCOMPARE(p.session.window().toolbar.openTip, QStringLiteral("Open Image"));
        QVERIFY(!p.session.window().toolbar.zoomInEnabled);
        QCOMPARE(p.fakes.music.fileName, QStringLiteral("/media/song.mid"));
        QVERIFY(p.session.state().currentFile(MediaKind::Music).isEmpty());  // open by path leaves the current file
        p.session.playback().open(Player::Sound, QStringLiteral("/media/tone.wav"), true);
        QCOMPARE(p.session.window().currentTab, 2);
        QCOMPARE(p.session.window().toolbar.closeTip, QStringLiteral("Close Sound"));
    }

    // A device that reports its open later: the steps after "Open" wait for
    // it, and a stop or another open meanwhile overtakes it.
    void openReportedLaterGoesOnThen()
    {
        Players p;
        // From here on "Open" is logged at once, but its outcome waits for finishOpens.
        p.fakes.music.deferOpens = true;
        p.fakes.video.deferOpens = true;
        Playback &pb = p.session.playback();
        pb.openSelected(Player::Music);
        QCOMPARE(p.fakes.music.log, (QStringList{"Stop", "Close", "Open"}));
        // The file does not count as open on the strength of the command alone, only once the
        // device has reported.
        QVERIFY(!p.state(Player::Music).fileOpen);
        p.fakes.music.finishOpens();
        QCOMPARE(p.fakes.music.log, (QStringList{"Stop", "Close", "Open", "Play"}));
        QCOMPARE(p.state(Player::Music).bar.max(), 5000.0);
        QVERIFY(p.state(Player::Music).fileOpen);

        // Close while it opens: nothing plays when it has opened.
        p.fakes.music.log.clear();
        pb.openSelected(Player::Music);
        // The last "Stop" in the log is this one. When the open is reported afterwards it must be
        // known as overtaken, or the file would start playing after the person had stopped it.
        pb.stop(Player::Music);
        p.fakes.music.finishOpens();
        QCOMPARE(p.fakes.music.log, (QStringList{"Stop", "Close", "Open", "Stop"}));
        QVERIFY(!p.state(Player::Music).timerEnabled);

        // Two opens in a row: only the second goes on, once.
        p.fakes.music.log.clear();
        p.select(Player::Music, QStringLiteral("other.mid"));
        pb.play(Player::Music);
        // The first open is still under way when the second begins. If both went on when reported,
        // "Play" would be sent twice.
        pb.play(Player::Music);
        p.fakes.music.finishOpens();
        QCOMPARE(p.fakes.music.log.count(QStringLiteral("Play")), 1);

        // A failure reported later says so once on MCI, and plays nothing.
        p.select(Player::Video, QStringLiteral("garbage.avi"));
        pb.openSelected(Player::Video);
        // Nothing is said while the outcome is still unknown.
        QVERIFY(p.fakes.messages.shown.isEmpty());
        p.fakes.video.finishOpens();
        QCOMPARE(p.fakes.messages.shown.size(), 1);
        QVERIFY(!p.fakes.video.log.contains(QStringLiteral("Play")));
    }

    // The toolbar's Open takes the folder and entry the list shows now, not
    // the ones of the last click: after a change of folder with nothing
    // selected, the bare folder, which plays nothing.
    void openTakesWhatTheListShows_data()
    {
        // Music passes over the refused folder without a word, while video says so once.
        QTest::addColumn<int>("player");
        QTest::addColumn<int>("messages");
        QTest::newRow("music") << 0 << 0;
        QTest::newRow("video") << 2 << 1;
    }
    void openTakesWhatTheListShows()
    {
        QFETCH(int, player);
        QFETCH(int, messages);
        Players p;
        const auto which = static_cast<Player>(player);
        Playback &pb = p.session.playback();
        // Tells the player that its list now shows another folder with nothing selected, which is
        // not a click. The earlier selection from /media must no longer be opened.
        pb.listShown(which, QStringLiteral("/elsewhere"), QString());
        pb.openSelected(which);
        FakeMediaDevice &device = player == 0 ? p.fakes.music : p.fakes.video;
        QCOMPARE(device.fileName, QStringLiteral("/elsewhere/"));
        // Music goes on after a failed open, so a "Play" in the log is allowed as long as the
        // device has nothing open.
        QVERIFY(!device.log.contains(QStringLiteral("Play")) || !device.isOpen);
        QCOMPARE(p.fakes.messages.shown.size(), messages);
        // The tip follows clicks only.
        QCOMPARE(p.session.playback().state().lists[player].tip,
                 QStringLiteral("/media/") + (player == 0 ? QStringLiteral("song.mid") : QStringLiteral("clip.avi")));
    }

    // The root already ends in a slash, so joining must not add a second one and make
    // "//SONG.MID".
    void listClickNamesTheFile()
    {
        Players p;
        p.session.playback().fileClick(Player::Music, QStringLiteral("/"), QStringLiteral("SONG.MID"));
        QCOMPARE(p.session.playback().state().lists[0].tip, QStringLiteral("/SONG.MID"));
    }
};

QTEST_GUILESS_MAIN(TestPlayback)
#include "tst_playback.moc"
