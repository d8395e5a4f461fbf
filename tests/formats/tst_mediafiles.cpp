#include "formats/midifile.h"
#include "formats/wavfile.h"
#include "mediafixtures.h"

#include <QTest>
#include <cmath>
#include <limits>

class TestMediaFiles : public QObject {
    Q_OBJECT
private slots:
    void midiTiming_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<qint64>("lengthMs");
        QTest::newRow("four quarters at 120") << fixtures::midi(4) << qint64(2000);
        QTest::newRow("tempo doubles halfway") << fixtures::midi(4, true) << qint64(1500);
        QTest::newRow("rmi") << fixtures::rmi(6) << qint64(3000);
    }
    void midiTiming()
    {
        QFETCH(QByteArray, file);
        QFETCH(qint64, lengthMs);
        const std::optional<QByteArray> data = midiData(file);
        QVERIFY(data);
        const std::optional<MidiTiming> timing = readMidiTiming(*data);
        QVERIFY(timing);
        QCOMPARE(timing->lengthMs(), lengthMs);
        QCOMPARE(timing->msAt(480), 500);
    }

    // SMPTE time counts frames, whatever tempo events say; a player that
    // counts quarters gets a division and a tempo that give the same seconds.
    void smpteTiming_data()
    {
        QTest::addColumn<int>("frames");
        QTest::addColumn<int>("ticksPerFrame");
        QTest::addColumn<int>("quarterDivision");
        QTest::addColumn<int>("tempo");
        QTest::newRow("25 frames") << 25 << 40 << 1000 << 1000000;
        QTest::newRow("30 frames") << 30 << 80 << 2400 << 1000000;
        QTest::newRow("29.97 frames") << 29 << 100 << 3000 << 1001000;
    }
    void smpteTiming()
    {
        QFETCH(int, frames);
        QFETCH(int, ticksPerFrame);
        QFETCH(int, quarterDivision);
        QFETCH(int, tempo);
        const QByteArray file = fixtures::smpteMidi(3, frames, ticksPerFrame);
        const std::optional<MidiTiming> timing = readMidiTiming(file);
        QVERIFY(timing);
        QVERIFY(timing->division < 0);
        const double seconds = frames == 29 ? 3 * 29.0 / (30000.0 / 1001) : 3.0;
        QCOMPARE(timing->lengthMs(), qint64(std::lround(seconds * 1000)));
        const std::optional<QuarterTiming> quarters = smpteAsQuarters(file, *timing);
        QVERIFY(quarters);
        QCOMPARE(quarters->microsecondsPerQuarter, tempo);
        const std::optional<MidiTiming> retimed = readMidiTiming(quarters->midi);
        QVERIFY(retimed);
        QCOMPARE(retimed->division, quarterDivision);
        QCOMPARE(retimed->totalTicks, timing->totalTicks);
        // Played at the given tempo, the quarters last as long as the frames.
        QVERIFY(qAbs(double(retimed->totalTicks) / quarterDivision * tempo / 1000 - timing->lengthMs()) <= 1);
        QCOMPARE(quarters->midi.mid(14), file.mid(14));  // the music itself is untouched
        QVERIFY(!smpteAsQuarters(fixtures::midi(4), *readMidiTiming(fixtures::midi(4))));
    }

    void damagedMidiIsRefused()
    {
        const QByteArray good = fixtures::midi(4);
        QVERIFY(!midiData(QByteArray("RIFF....WAVE")));
        QVERIFY(!readMidiTiming(good.left(20)));
        QByteArray noDivision = good;
        noDivision[12] = 0;
        noDivision[13] = 0;
        QVERIFY(!readMidiTiming(noDivision));
        const qint64 whole = readMidiTiming(good)->totalTicks;
        for (int cut = 14; cut < good.size(); cut += 3) {
            const std::optional<MidiTiming> part = readMidiTiming(good.left(cut));
            QVERIFY(!part || part->totalTicks <= whole);  // a cut file says no more than the whole
        }
    }

    // The most ticks a file the player reads (16 MB) can hold, each event 2^28 - 1
    // ticks after the last, at the slowest tempo and the coarsest division:
    // some 2^74 microseconds, more than 64 bits of milliseconds.
    void longestMidiStaysInRange()
    {
        MidiTiming quarters;
        quarters.division = 1;
        quarters.tempi = {{0, 0xFFFFFF}};
        quarters.totalTicks = (qint64(16) << 20) / 5 * ((1 << 28) - 1);
        MidiTiming smpte;
        smpte.division = -(24 << 8 | 1);
        smpte.smpteTicksPerSecond = 24;
        smpte.totalTicks = std::numeric_limits<qint64>::max();
        for (const MidiTiming &timing : {quarters, smpte}) {
            QVERIFY(timing.lengthMs() > 0);
            QVERIFY(timing.msAt(timing.totalTicks / 2) <= timing.lengthMs());
        }
    }

    void wavLength_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<qint64>("lengthMs");
        QTest::newRow("pcm") << fixtures::wav(1500) << qint64(1500);
        // A compressed file: its sample count says the time, not its bytes.
        static const char adpcmHeader[] = "RIFF\0\0\0\0WAVEfmt \x14\0\0\0\x02\0\x01\0\x40\x1f\0\0\x00\x10\0\0\x00\x01\x04\0\x02\0\xf4\x01"
                                          "fact\x04\0\0\0\x40\x1f\0\0data\x00\x10\0\0";
        const QByteArray adpcm(adpcmHeader, sizeof adpcmHeader - 1);  // the header alone, without the literal's end
        QTest::newRow("adpcm with fact") << adpcm << qint64(1000);
        QTest::newRow("not a wave") << QByteArray("RIFFxxxxRMID") << qint64(-1);
    }
    void wavLength()
    {
        QFETCH(QByteArray, file);
        QFETCH(qint64, lengthMs);
        QCOMPARE(wavLengthMs(file).value_or(-1), lengthMs);
    }
};

QTEST_GUILESS_MAIN(TestMediaFiles)
#include "tst_mediafiles.moc"
