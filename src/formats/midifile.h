#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <optional>

// A standard MIDI file's timing: its division and tempo map, read from the
// file itself, to turn a player's ticks into milliseconds.
struct MidiTiming {
    struct Tempo {
        qint64 tick;
        qint64 microsecondsPerQuarter;
    };
    int division = 96;         // ticks per quarter note; or, negative, SMPTE
    double smpteTicksPerSecond = 0;  // 29 frames a second stands for 29.97
    QList<Tempo> tempi;        // by tick, the first at tick 0
    qint64 totalTicks = 0;     // the last event's tick, over all tracks

    qint64 msAt(qint64 tick) const;
    qint64 lengthMs() const { return msAt(totalTicks); }
};

// The MIDI data of a file: a standard MIDI file as it is, or the "data"
// chunk of a RIFF MIDI (.rmi) file. Nothing for anything else.
std::optional<QByteArray> midiData(QByteArrayView file);

// Reads the timing of MIDI data; nothing when it is damaged.
std::optional<MidiTiming> readMidiTiming(QByteArrayView midi);

// SMPTE-timed MIDI data retimed for a player that knows only quarter notes:
// the division becomes whole frames' ticks of a second, to be played at the
// returned tempo (microseconds a quarter) in place of the file's own tempo
// events, which SMPTE time ignores. Ticks stay as they were.
struct QuarterTiming {
    QByteArray midi;
    int microsecondsPerQuarter;
};
std::optional<QuarterTiming> smpteAsQuarters(QByteArray midi, const MidiTiming &timing);
