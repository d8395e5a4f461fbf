/*
 * Makes small sound, music and video files for tests. Most are put together byte by byte in memory
 * and returned, each body built before its header because the header states the body's size. The
 * sound font goes straight to disk, since its samples can be large, and the video and ADPCM files
 * come from running ffmpeg and reading back what it wrote.
 */
#include "mediafixtures.h"

#include "bytewriter.h"

#include <QFile>
#include <QProcess>
#include <cmath>

namespace fixtures {
namespace {

using namespace bytewriter;

// A RIFF chunk: its four-letter name, its size, its data (padded to even).
QByteArray chunk(const char *name, const QByteArray &data)
{
    // Four bytes are read from name, whatever its length. The size field leaves out the padding: 3
    // bytes of data give a size of 3 and a chunk of 12 bytes.
    QByteArray out(name, 4);
    le32(out, data.size());
    out.append(data);
    if (data.size() % 2)
        out.append('\0');
    return out;
}

// A fixed-width name field: "Piano" at 20 is five letters and 15 zeros. A longer name would be
// cut.
QByteArray named(const char *name, int size)
{
    QByteArray out(name);
    out.resize(size, '\0');
    return out;
}

}  // namespace

// An odd sampleBytes is rounded down to whole samples. The sample header needs more than 62 of
// them, or the loop's end would not lie after its start. False when the file cannot be opened,
// positioned or written.
bool writeSoundFont(const QString &path, qint64 sampleBytes)
{
    const qint64 samples = sampleBytes / 2;  // 16-bit
    // The preset's records: a preset, an instrument, a sample, each with the
    // closing record the format asks for.
    QByteArray phdr;
    for (int i = 0; i < 2; ++i) {
        phdr.append(named(i == 0 ? "Piano" : "EOP", 20));
        le16(phdr, 0);  // preset
        le16(phdr, 0);  // bank
        // A preset's zones run up to the next record's first zone, so the closing record's 1 gives
        // the piano zone 0 alone.
        le16(phdr, i);  // its first zone
        le32(phdr, 0);
        le32(phdr, 0);
        le32(phdr, 0);
    }
    QByteArray pbag, ibag;
    for (int i = 0; i < 2; ++i) {
        le16(pbag, i);  // generators
        le16(pbag, 0);  // modulators
        le16(ibag, i);
        le16(ibag, 0);
    }
    QByteArray pgen, igen;
    le16(pgen, 41);  // instrument 0
    le16(pgen, 0);
    // These four zero bytes are the list's closing record, not part of the generator above.
    le32(pgen, 0);
    le16(igen, 53);  // sample 0
    le16(igen, 0);
    le32(igen, 0);
    QByteArray inst;
    for (int i = 0; i < 2; ++i) {
        inst.append(named(i == 0 ? "Piano" : "EOI", 20));
        le16(inst, i);
    }
    QByteArray shdr;
    for (int i = 0; i < 2; ++i) {
        shdr.append(named(i == 0 ? "Silence" : "EOS", 20));
        // With 1000 samples the sound ends at 954 and loops from 8 to 946.
        const qint64 end = i == 0 ? samples - 46 : 0;  // the format's 46 zero samples after a sample
        le32(shdr, 0);
        le32(shdr, end);
        le32(shdr, i == 0 ? 8 : 0);
        le32(shdr, i == 0 ? end - 8 : 0);
        le32(shdr, i == 0 ? 22050 : 0);
        shdr.append(char(i == 0 ? 60 : 0));
        shdr.append('\0');
        le16(shdr, 0);
        le16(shdr, i == 0 ? 1 : 0);  // mono
    }
    // The format fixes the order of these nine chunks. The two modulator lists hold just their
    // closing record, ten zero bytes.
    const QByteArray pdta = QByteArray("pdta") + chunk("phdr", phdr) + chunk("pbag", pbag)
                            + chunk("pmod", QByteArray(10, '\0')) + chunk("pgen", pgen) + chunk("inst", inst)
                            + chunk("ibag", ibag) + chunk("imod", QByteArray(10, '\0')) + chunk("igen", igen)
                            + chunk("shdr", shdr);
    QByteArray ifil;
    le16(ifil, 2);
    le16(ifil, 1);
    const QByteArray info = QByteArray("INFO") + chunk("ifil", ifil) + chunk("isng", QByteArray("EMU8000", 8))
                            + chunk("INAM", QByteArray("Test", 4));
    QByteArray head("RIFF");
    // Worked out by hand, as the samples never exist in memory for chunk() to measure: 1000
    // samples give 4 + 8 + 2000 = 2012.
    const qint64 sdtaSize = 4 + 8 + samples * 2;
    // Counts "sfbk", then three lists with 8 header bytes each. All three have even sizes, so no
    // padding enters the sum.
    le32(head, 4 + 8 + info.size() + 8 + sdtaSize + 8 + pdta.size());
    head.append("sfbk");
    head.append(chunk("LIST", info));
    head.append("LIST");
    le32(head, sdtaSize);
    head.append("sdta");
    head.append("smpl");
    le32(head, samples * 2);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(head) != head.size())
        return false;
    // The samples: a hole, read back as silence.
    if (!file.seek(head.size() + samples * 2))
        return false;
    // Writing this list after the gap is what stretches the file to its full length.
    const QByteArray tail = chunk("LIST", pdta);
    return file.write(tail) == tail.size();
}

// A 440 Hz tone in unsigned 8-bit samples around the midpoint 128, between 28 and 228. The count
// is rounded down: 1 ms at 22050 Hz gives 22 samples.
QByteArray wav(int lengthMs, int sampleRate)
{
    const int samples = int(qint64(sampleRate) * lengthMs / 1000);
    QByteArray data;
    data.reserve(samples);
    for (int i = 0; i < samples; ++i)
        data.append(char(128 + int(100 * std::sin(i * 2 * 3.14159265 * 440 / sampleRate))));
    QByteArray out("RIFF");
    // 36 is "WAVE" (4), the format chunk (8 + 16) and the data chunk's header (8).
    le32(out, 36 + data.size());
    out.append("WAVEfmt ");
    le32(out, 16);
    le16(out, 1);  // PCM
    le16(out, 1);  // mono
    le32(out, sampleRate);
    le32(out, sampleRate);  // bytes a second
    le16(out, 1);
    le16(out, 8);
    out.append("data");
    le32(out, data.size());
    return out + data;
}

// One note a quarter, half a second each; after the tempo change, a quarter second. Four quarters
// last 2 s, or 1.5 s with the change. With a single quarter the change comes before its note.
QByteArray midi(int quarters, bool tempoChangeHalfway)
{
    QByteArray track;
    const auto event = [&track](int delta, const QByteArray &bytes) {
        // Deltas here stay below 16384: two bytes of variable length at most.
        if (delta >= 128)
            track.append(char(0x80 | (delta >> 7)));
        // The high bit marks that another byte follows: 480 becomes 83 60 in hex.
        track.append(char(delta & 0x7F));
        track.append(bytes);
    };
    event(0, QByteArray("\xFF\x51\x03\x07\xA1\x20", 6));  // 500000 us a quarter
    event(0, QByteArray("\xC0\x00", 2));                 // piano
    for (int q = 0; q < quarters; ++q) {
        if (tempoChangeHalfway && q == quarters / 2)
            event(0, QByteArray("\xFF\x51\x03\x03\xD0\x90", 6));  // 250000 us a quarter
        event(0, QByteArray("\x90\x3C\x64", 3));
        event(480, QByteArray("\x80\x3C\x40", 3));
    }
    event(0, QByteArray("\xFF\x2F\x00", 3));
    QByteArray out("MThd");
    be32(out, 6);
    out.append(QByteArray("\x00\x00\x00\x01\x01\xE0", 6));  // format 0, one track, 480 a quarter
    out.append("MTrk");
    be32(out, track.size());
    return out + track;
}

// Time is counted in frames, not quarters, so each note lasts one second whatever the tempo event
// says: 25 frames of 40 ticks make 1000 ticks.
QByteArray smpteMidi(int seconds, int framesPerSecond, int ticksPerFrame)
{
    const int second = framesPerSecond * ticksPerFrame;
    QByteArray track;
    const auto event = [&track](int delta, const QByteArray &bytes) {
        // Leading zero groups are skipped, but a zero group after a written one is kept: 16384
        // becomes 81 80 00 in hex.
        for (int shift = 21; shift > 0; shift -= 7)
            if (delta >> shift)
                track.append(char(0x80 | ((delta >> shift) & 0x7F)));
        track.append(char(delta & 0x7F));
        track.append(bytes);
    };
    event(0, QByteArray("\xFF\x51\x03\x03\xD0\x90", 6));  // 250000 us a quarter, meaningless here
    event(0, QByteArray("\xC0\x00", 2));
    for (int s = 0; s < seconds; ++s) {
        event(0, QByteArray("\x90\x3C\x64", 3));
        event(second, QByteArray("\x80\x3C\x40", 3));
    }
    event(0, QByteArray("\xFF\x2F\x00", 3));
    QByteArray out("MThd");
    be32(out, 6);
    out.append(QByteArray("\x00\x00\x00\x01", 4));  // format 0, one track
    // A negative first byte marks the division as frames a second; 25 is stored as E7 in hex.
    out.append(char(-framesPerSecond));
    out.append(char(ticksPerFrame));
    out.append("MTrk");
    be32(out, track.size());
    return out + track;
}

QByteArray rmi(int quarters)
{
    const QByteArray music = midi(quarters);
    QByteArray out("RIFF");
    // The padding byte counts here but not in the data chunk's own size. One quarter makes 45
    // bytes of music, so this is 58 and the inner size 45.
    le32(out, 4 + 8 + music.size() + (music.size() & 1));
    out.append("RMIDdata");
    le32(out, music.size());
    out.append(music);
    if (music.size() & 1)
        out.append('\0');
    return out;
}

namespace {

// What ffmpeg writes into folder/name from these arguments; empty if it fails.
QByteArray ffmpegOutput(const QString &folder, const QString &name, const QStringList &arguments)
{
    // The ending of name lets ffmpeg choose the file format. The file stays in the folder
    // afterwards, and an existing one is overwritten.
    const QString path = folder + QLatin1Char('/') + name;
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 QStringList{QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-y")} + arguments
                     + QStringList{path});
    // Also true when ffmpeg could not be started or runs longer than a minute.
    if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitCode() != 0)
        return {};
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

QByteArray video(const QString &folder, const QString &name, int seconds)
{
    // Two generated inputs, a 160x120 test pattern and a tone, so no source file is needed.
    return ffmpegOutput(folder, name,
                        {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                         QStringLiteral("testsrc=size=160x120:rate=25:duration=%1").arg(seconds), QStringLiteral("-f"),
                         QStringLiteral("lavfi"), QStringLiteral("-i"),
                         QStringLiteral("sine=frequency=440:duration=%1").arg(seconds), QStringLiteral("-shortest")});
}

QByteArray adpcmWav(const QString &folder, const QString &name, int seconds)
{
    return ffmpegOutput(folder, name,
                        {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                         QStringLiteral("sine=frequency=440:sample_rate=22050:duration=%1").arg(seconds),
                         QStringLiteral("-c:a"), QStringLiteral("adpcm_ima_wav")});
}

}  // namespace fixtures
