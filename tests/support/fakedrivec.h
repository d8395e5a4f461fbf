#pragma once

#include "core/ports/drivec.h"

#include <QDir>

// Drive C in a folder the test chooses (inside its QTemporaryDir); the
// system's Windows directory is whatever the test says.
class FakeDriveC : public DriveC {
public:
    explicit FakeDriveC(QString root) : root_(std::move(root)) {}

    QString location() const override { return root_; }
    bool prepare(QString *error) override
    {
        if (failPrepare) {
            if (error)
                *error = QStringLiteral("permission denied");
            return false;
        }
        return QDir().mkpath(root_);
    }
    QString windowsDirectory() override
    {
        ++windowsDirectoryCalls;
        return systemWindowsDirectory;
    }

    QString systemWindowsDirectory = QStringLiteral("/sys/windows");
    bool failPrepare = false;
    int windowsDirectoryCalls = 0;

private:
    QString root_;
};
