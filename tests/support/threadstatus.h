#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// A field of a thread's status as the kernel reports it ("Seccomp",
// "NoNewPrivs"); empty when the thread or the field is not there.
inline QByteArray threadStatusField(qint64 pid, qint64 tid, const QByteArray &name)
{
    QFile status(QStringLiteral("/proc/%1/task/%2/status").arg(pid).arg(tid));
    if (!status.open(QIODevice::ReadOnly))
        return {};
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(name + ':'))
            return line.mid(name.size() + 1).trimmed();
    return {};
}
