/*
 * Builds PCM, MIDI and RIFF MIDI files in memory, and leaves video and ADPCM to an ffmpeg process
 * that writes into the caller's folder. The in-memory builders finish the payload first, because
 * the chunk headers put before it state its size. RIFF sizes are little-endian and MIDI ones
 * big-endian, so the two sets of helpers can't be swapped.
 */
#include "mediafixtures.h"

#include "bytewriter.h"

#include <QFile>
#include <QProcess>
#include <cmath>

namespace fixtures {
namespace {

using namespace bytewriter;

}  // namespace

QByteArray wav(int lengthMs, int sampleRate)
{
    // Multiplied in 64 bits, since 8000 Hz times 300000 ms already overflows an int. 1500 ms at
    // 8000 Hz gives 12000 samples.
    const int samples = int(qint64(sampleRate) * lengthMs / 1000);
    QByteArray data;
    data.reserve(samples);
    // 8-bit PCM is unsigned with silence at 128; a swing of 100 stays within 28 to 228.
    for (int i = 0; i < samples; ++i)
        data.append(char(128 + int(100 * std::sin(i * 2 * 3.14159265 * 440 / sampleRate))));
    QByteArray out("RIFF");
    // 36 is "WAVE" (4), the whole format chunk (8 + 16) and the data chunk's header (8).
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

QByteArray midi(int quarters, bool tempoChangeHalfway)
{
    QByteArray track;
    const auto event = [&track](int delta, const QByteArray &bytes) {
        // Deltas here stay below 16384: two bytes of variable length at most.
        if (delta >= 128)
            track.append(char(0x80 | (delta >> 7)));
        // A delta of 480 becomes 0x83 0x60: 3 * 128 + 96.
        track.append(char(delta & 0x7F));
        track.append(bytes);
    };
    event(0, QByteArray("\xFF\x51\x03\x07\xA1\x20", 6));  // 500000 us a quarter
    // The explicit length keeps the zero byte, where a plain C string would end.
    event(0, QByteArray("\xC0\x00", 2));                 // piano
    for (int q = 0; q < quarters; ++q) {
        // Four quarters with the change last 2 * 500 + 2 * 250 = 1500 ms instead of 2000.
        if (tempoChangeHalfway && q == quarters / 2)
            event(0, QByteArray("\xFF\x51\x03\x03\xD0\x90", 6));  // 250000 us a quarter
        event(0, QByteArray("\x90\x3C\x64", 3));
        // The wait sits on the note's end, so the next note starts at once and the track ends with
        // the last one.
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

QByteArray smpteMidi(int seconds, int framesPerSecond, int ticksPerFrame)
{
    // The defaults give 25 * 40 = 1000 ticks a second, one per millisecond.
    const int second = framesPerSecond * ticksPerFrame;
    QByteArray track;
    const auto event = [&track](int delta, const QByteArray &bytes) {
        // Leading empty 7-bit groups are left out: 1000 becomes 0x87 0x68.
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
    // A negative high byte marks the division as SMPTE time; 25 frames are stored as 0xE7.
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
    // Counts "RMID", the data chunk's header, the music and its padding. One quarter makes 45
    // bytes of music, so 58 here, while the data chunk still states 45.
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
    // No output format is passed, so ffmpeg picks the container from the name's extension.
    const QString path = folder + QLatin1Char('/') + name;
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 QStringList{QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-y")} + arguments
                     + QStringList{path});
    // Also false when ffmpeg could not be started or runs past a minute.
    if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitCode() != 0)
        return {};
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

QByteArray video(const QString &folder, const QString &name, int seconds)
{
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
