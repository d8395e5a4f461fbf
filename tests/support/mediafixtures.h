#pragma once

#include <QByteArray>
#include <QString>

// Small media files, made here byte by byte, for the playback tests.
namespace fixtures {

// A mono 8-bit PCM wave of a tone, the given length.
QByteArray wav(int lengthMs, int sampleRate = 8000);
// A MIDI file of one note a quarter long at 120 beats a minute (500 ms a
// quarter, 480 ticks a quarter), repeated to the given number of quarters;
// halfway its tempo can double.
QByteArray midi(int quarters, bool tempoChangeHalfway = false);
// A MIDI file timed in SMPTE frames: one note a second for the given
// seconds, with a tempo event that SMPTE time ignores.
QByteArray smpteMidi(int seconds, int framesPerSecond = 25, int ticksPerFrame = 40);
// The same music wrapped as a RIFF MIDI (.rmi) file.
QByteArray rmi(int quarters);
// A short video (AVI or MPG) made by FFmpeg; empty if FFmpeg failed.
QByteArray video(const QString &folder, const QString &name, int seconds);
// An IMA ADPCM wave of a sine tone, made by ffmpeg in the folder; empty if it fails.
QByteArray adpcmWav(const QString &folder, const QString &name, int seconds);
// A General MIDI soundfont at `path` with one preset and one sample of
// `sampleBytes` bytes of silence, held as a hole in the file: as large to a
// synthesizer that loads it as it says, at no cost on disk. False when it
// cannot be written.
bool writeSoundFont(const QString &path, qint64 sampleBytes);

}  // namespace fixtures
