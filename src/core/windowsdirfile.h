#pragma once

#include <QString>
#include <functional>
#include <optional>

// The settings file that remembers the Windows directory, one line ending in
// the separator. When it is missing, empty or unreadable it is written afresh
// from the system's answer and read once more. Returns the directory read, or
// nothing with the reason when the file can be neither written nor read.
std::optional<QString> ensureWindowsDirFile(const QString &settingsFile,
                                            const std::function<QString()> &systemWindowsDirectory,
                                            QString *error);
