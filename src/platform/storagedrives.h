#pragma once

#include "ui/ports/drives.h"

// Mounted volumes, without the kernel's pseudo file systems.
class StorageDrives : public Drives {
public:
    QList<Drive> drives() const override;
    QString driveOf(const QString &path) const override;
};
