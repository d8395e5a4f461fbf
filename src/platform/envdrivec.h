#pragma once

#include "core/ports/drivec.h"

// Drive C is the folder named by TARNIVOX_DRIVE_C, or tarnivox/drive_c in the
// user's data folder ($XDG_DATA_HOME).
class EnvDriveC : public DriveC {
public:
    QString location() const override;
    bool prepare(QString *error) override;
    QString windowsDirectory() override;
};
