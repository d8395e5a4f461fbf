#pragma once

#include <QByteArray>
#include <QList>
#include <QProcess>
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
