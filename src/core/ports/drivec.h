#pragma once

#include <QString>

// The one folder that stands for "drive C": it holds the settings files, and
// its "windows" folder is the Windows directory.
class DriveC {
public:
    virtual ~DriveC() = default;
    virtual QString location() const = 0;
    // Creates the folder when missing; false with the reason when it cannot be.
    virtual bool prepare(QString *error) = 0;
    // The Windows directory without a trailing separator, created when missing.
    virtual QString windowsDirectory() = 0;
};
