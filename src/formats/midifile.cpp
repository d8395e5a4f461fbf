/*
 * Reads a MIDI file's timing so that a tick can be turned into milliseconds. midiData takes the
 * MIDI bytes out of a RIFF wrapper if there is one. readMidiTiming then reads the header and runs
 * readTrack over the tracks, which all add to one tempo list; it is sorted at the end because msAt
 * walks it in order. smpteAsQuarters rewrites a frame-based header as quarter-note timing and
 * returns the tempo that goes with it.
 */
#include "formats/midifile.h"

#include <algorithm>
#include "formats/bytes.h"

#include <cstdint>

namespace {

using namespace bytes;

constexpr qint64 kDefaultTempo = 500000;  // 120 beats a minute

// A variable-length quantity; false when it runs off the end.
bool readVarLen(QByteArrayView b, qsizetype &at, qsizetype end, qint64 &value)
{
    value = 0;
    // Each byte carries seven bits, and a set high bit means another follows: 0x81 0x48 gives 1 *
    // 128 + 72 = 200. A fourth byte that still asks for more is refused.
    for (int i = 0; i < 4; ++i) {
        if (at >= end)
            return false;
        const std::uint8_t c = std::uint8_t(b[at++]);
        value = (value << 7) | (c & 0x7F);
        if (!(c & 0x80))
            return true;
    }
    return false;
}

// Walks one track's events, collecting tempo changes; returns its last tick.
std::optional<qint64> readTrack(QByteArrayView b, qsizetype at, qsizetype end, QList<MidiTiming::Tempo> &tempi)
{
    qint64 tick = 0;
    std::uint8_t status = 0;
    while (at < end) {
        qint64 delta = 0;
        if (!readVarLen(b, at, end, delta) || at >= end)
            return std::nullopt;
        tick += delta;
        std::uint8_t c = std::uint8_t(b[at]);
        // A byte without the high bit is running status: the last status applies again, and the
        // byte stays unread because it is already the event's first data byte.
        if (c & 0x80) {
            status = c;
            ++at;
        } else if (status == 0) {
            return std::nullopt;  // running status with no status before it
        }
        if (status == 0xFF) {
            if (at >= end)
                return std::nullopt;
            const std::uint8_t type = std::uint8_t(b[at++]);
            qint64 length = 0;
            if (!readVarLen(b, at, end, length) || length > end - at)
                return std::nullopt;
            if (type == 0x51 && length == 3)
                tempi.append({tick, qint64(std::uint8_t(b[at])) << 16 | qint64(std::uint8_t(b[at + 1])) << 8
                                        | std::uint8_t(b[at + 2])});
            at += length;
            if (type == 0x2F)
                break;  // end of track
            // Meta and system exclusive events end running status, so a data byte straight after
            // one fails the track.
            status = 0;
        } else if (status == 0xF0 || status == 0xF7) {
            qint64 length = 0;
            if (!readVarLen(b, at, end, length) || length > end - at)
                return std::nullopt;
            at += length;
            status = 0;
        } else {
            const std::uint8_t kind = status & 0xF0;
            // Program change (0xC0) and channel pressure (0xD0) carry one data byte; whatever else
            // gets here is stepped over as two.
            const int dataBytes = (kind == 0xC0 || kind == 0xD0) ? 1 : 2;
            if (end - at < dataBytes)
                return std::nullopt;
            at += dataBytes;
        }
    }
    return tick;
}

// Milliseconds from a count in double, rounded. A damaged or hostile file can
// make the count larger than 64 bits hold; no music lasts a million years.
qint64 roundedMs(double ms)
{
    // The cap comes before the cast, since converting a double too large for qint64 is undefined.
    constexpr double kLongestMs = 1e3 * 3600 * 24 * 365 * 1e6;
    return qint64(std::min(ms, kLongestMs) + 0.5);
}

}  // namespace

qint64 MidiTiming::msAt(qint64 tick) const
{
    // Frame-based ticks have a fixed length, so the tempo map plays no part.
    if (division < 0)
        return smpteTicksPerSecond > 0 ? roundedMs(double(tick) * 1000 / smpteTicksPerSecond) : 0;
    // Microseconds over the tempo map, each stretch at its own tempo.
    double us = 0;
    qint64 fromTick = 0;
    qint64 tempo = kDefaultTempo;
    for (const Tempo &t : tempi) {
        if (t.tick >= tick)
            break;
        // With 480 ticks a quarter and a change to 250000 at tick 480, tick 960 falls at 500000 +
        // 250000 microseconds, or 750 ms.
        us += double(t.tick - fromTick) * tempo / division;
        fromTick = t.tick;
        tempo = t.microsecondsPerQuarter;
    }
    us += double(tick - fromTick) * tempo / division;
    return roundedMs(us / 1000.0);
}

std::optional<QByteArray> midiData(QByteArrayView file)
{
    if (file.size() >= 14 && file.first(4) == "MThd")
        return file.toByteArray();
    if (file.size() < 12 || file.first(4) != "RIFF" || file.sliced(8, 4) != "RMID")
        return std::nullopt;
    for (qsizetype at = 12; at + 8 <= file.size();) {
        const qint64 size = u32(file, at + 4);
        if (file.sliced(at, 4) == "data")
            return file.sliced(at + 8, std::min<qint64>(size, file.size() - at - 8)).toByteArray();
        at += 8 + size + (size & 1);
    }
    return std::nullopt;
}

std::optional<MidiTiming> readMidiTiming(QByteArrayView b)
{
    if (b.size() < 14 || b.first(4) != "MThd" || be32(b, 4) < 6)
        return std::nullopt;
    MidiTiming timing;
    const int tracks = std::uint8_t(b[10]) << 8 | std::uint8_t(b[11]);
    const std::int16_t division = std::int16_t(std::uint8_t(b[12]) << 8 | std::uint8_t(b[13]));
    if (division == 0)
        return std::nullopt;
    timing.division = division;
    if (division < 0) {
        // The high byte is the negated frame rate and the low byte the ticks per frame: 0xE728 is
        // 25 frames of 40 ticks, 1000 a second.
        const int frames = -(division >> 8);
        timing.smpteTicksPerSecond = (frames == 29 ? 30000.0 / 1001 : frames) * (division & 0xFF);
    }
    qsizetype at = 8 + qsizetype(be32(b, 4));
    int found = 0;
    while (found < tracks && at + 8 <= b.size()) {
        const qint64 size = be32(b, at + 4);
        const qsizetype start = at + 8;
        const qsizetype end = std::min<qint64>(start + size, b.size());
        // Other chunks are skipped and do not count towards the header's number of tracks.
        if (b.sliced(at, 4) == "MTrk") {
            const std::optional<qint64> last = readTrack(b, start, end, timing.tempi);
            // One unreadable track rejects the whole file, as its tempo changes could shift the
            // times of the others.
            if (!last)
                return std::nullopt;
            timing.totalTicks = std::max(timing.totalTicks, *last);
            ++found;
        }
        at = start + size;
    }
    if (found == 0)
        return std::nullopt;
    // Stable, so that of several changes at one tick the last one gathered is the one msAt goes on
    // with.
    std::stable_sort(timing.tempi.begin(), timing.tempi.end(),
                     [](const MidiTiming::Tempo &a, const MidiTiming::Tempo &c) { return a.tick < c.tick; });
    return timing;
}

std::optional<QuarterTiming> smpteAsQuarters(QByteArray midi, const MidiTiming &timing)
{
    if (timing.division >= 0 || midi.size() < 14)
        return std::nullopt;
    const int frames = -(timing.division >> 8);
    const int ticksPerFrame = timing.division & 0xFF;
    // A quarter lasts a second; 29 stands for 29.97 frames, 30 frames' ticks in 1.001 seconds.
    const int ticksPerQuarter = (frames == 29 ? 30 : frames) * ticksPerFrame;
    // The division's top bit marks frame-based timing, so a quarter-note value must fit in 15
    // bits; zero would leave nothing to divide by.
    if (ticksPerQuarter <= 0 || ticksPerQuarter > 0x7FFF)
        return std::nullopt;
    midi[12] = char(ticksPerQuarter >> 8);
    midi[13] = char(ticksPerQuarter & 0xFF);
    // The tempo must be used with the changed bytes: at the default of 500000 the music would run
    // about twice as fast.
    return QuarterTiming{std::move(midi), frames == 29 ? 1001000 : 1000000};
}
