#include "core/windowsdirfile.h"

#include "core/pathjoin.h"
#include "fs/textfile.h"

std::optional<QString> ensureWindowsDirFile(const QString &settingsFile,
                                            const std::function<QString()> &systemWindowsDirectory,
                                            QString *error)
{
    if (auto field = textfile::readFirstField(settingsFile))
        return field;
    // The system's answer gets a separator appended even when it has one
    // (a root); an empty answer leaves the separator alone.
    const QString line = systemWindowsDirectory() + nativeSeparator();
    if (!textfile::writeLine(settingsFile, line, error))
        return std::nullopt;
    return textfile::readFirstField(settingsFile, error);
}
