// libFuzzer target over the timing of MIDI files as the MIDI player reads
// it: the MIDI data inside a file (plain or RIFF), its division and tempo
// map, the milliseconds of a tick, and SMPTE time turned into quarters.
// Besides memory errors and undefined behaviour, a finding is a position
// that runs backwards or below zero, or a retimed file that changed more
// than its division.
#include "formats/midifile.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

void fail(const char *what)
{
    std::fprintf(stderr, "==ERROR: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArrayView file(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const std::optional<QByteArray> midi = midiData(file);
    if (!midi)
        return 0;
    const std::optional<MidiTiming> timing = readMidiTiming(*midi);
    if (!timing)
        return 0;

    // The player asks for the length once and for its position as it plays.
    const qint64 length = timing->lengthMs();
    if (length < 0)
        fail("a negative length");
    qint64 previous = 0;
    QList<qint64> ticks{0, timing->totalTicks / 3, timing->totalTicks / 2, timing->totalTicks};
    for (const MidiTiming::Tempo &tempo : timing->tempi)
        ticks << tempo.tick - 1 << tempo.tick << tempo.tick + 1;
    std::sort(ticks.begin(), ticks.end());
    for (const qint64 tick : ticks) {
        if (tick < 0 || tick > timing->totalTicks)
            continue;
        const qint64 ms = timing->msAt(tick);
        if (ms < previous)
            fail("the position runs backwards");
        previous = ms;
    }
    if (previous != length)
        fail("the position at the last tick is not the length");

    if (const std::optional<QuarterTiming> quarters = smpteAsQuarters(*midi, *timing)) {
        if (quarters->midi.size() != midi->size() || quarters->midi.sliced(14) != midi->sliced(14)
            || quarters->midi.first(12) != midi->first(12))
            fail("retiming changed more than the division");
        if (quarters->microsecondsPerQuarter <= 0)
            fail("retiming gave no tempo");
        const std::optional<MidiTiming> retimed = readMidiTiming(quarters->midi);
        if (!retimed || retimed->division <= 0 || retimed->totalTicks != timing->totalTicks)
            fail("the retimed file does not read back with the same ticks");
    }
    return 0;
}
