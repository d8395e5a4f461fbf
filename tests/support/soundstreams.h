#pragma once

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QThread>
#include <algorithm>
#include <cstdlib>
#include <optional>

// The test sound server's streams of one process, as `pactl` lists them:
// whether each is playing (not corked). Nothing when there is no server.
inline std::optional<QList<bool>> soundStreamsOf(qint64 pid)
{
    QProcess pactl;
    pactl.start(QStringLiteral("pactl"), {QStringLiteral("list"), QStringLiteral("sink-inputs")});
    if (!pactl.waitForFinished(5000) || pactl.exitCode() != 0)
        return std::nullopt;
    QList<bool> playing;
    const QByteArray owner = "application.process.id = \"" + QByteArray::number(pid) + "\"";
    for (const QByteArray &block : pactl.readAllStandardOutput().split('#'))
        if (block.contains(owner))
            playing << block.contains("Corked: no");
    return playing;
}

// Whether the process sends sound that is heard now: a stream not corked.
inline bool soundsNow(qint64 pid) { return soundStreamsOf(pid).value_or(QList<bool>{}).contains(true); }

// Whether the process sounds (or, with `wanted` false, has stopped), asked
// until it does or the time is up.
inline bool waitForSound(qint64 pid, bool wanted, int timeoutMs = 15000)
{
    for (int waited = 0; waited < timeoutMs; waited += 200) {
        if (soundsNow(pid) == wanted)
            return true;
        QThread::msleep(200);
    }
    return false;
}

// Whether the test sound server's sink carries sound now (not silence): its
// monitor recorded for a moment. Nothing when there is no server to record.
inline std::optional<bool> sinkCarriesSound(int listenMs = 1500)
{
    QProcess parec;
    parec.start(QStringLiteral("parec"), {QStringLiteral("--raw"), QStringLiteral("--format=s16le"), QStringLiteral("--channels=1"),
                                          QStringLiteral("--rate=22050"), QStringLiteral("-d"), QStringLiteral("@DEFAULT_MONITOR@")});
    if (!parec.waitForStarted(5000))
        return std::nullopt;
    parec.waitForFinished(listenMs);  // it records until stopped
    if (parec.state() == QProcess::NotRunning)
        return std::nullopt;  // no server, or no monitor
    parec.kill();
    parec.waitForFinished(5000);
    const QByteArray samples = parec.readAllStandardOutput();
    int loudest = 0;
    for (qsizetype i = 0; i + 1 < samples.size(); i += 2)
        loudest = std::max(loudest, std::abs(int(qint16(quint16(quint8(samples[i])) | quint16(quint8(samples[i + 1])) << 8))));
    return loudest > 300;
}
