/*
 * Gives drive queries a fixed answer that ignores both the path asked about and the host's real
 * mounts.
 */
#pragma once

#include "ui/ports/drives.h"

// One volume, mounted at "/".
class FakeDrives : public Drives {
public:
    QList<Drive> drives() const override { return {{QStringLiteral("/"), QString()}}; }
    QString driveOf(const QString &) const override { return QStringLiteral("/"); }
};
