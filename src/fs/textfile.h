#pragma once

#include <QString>
#include <optional>

// One-line settings files. A field ends at a comma or at the line end (CR LF
// or LF). Text is kept as the file system's own bytes, so a path stored in a
// file names the same file when it is read back.
namespace textfile {

// The first field of the first line; nothing when the file is missing,
// unreadable or holds no bytes at all.
std::optional<QString> readFirstField(const QString &path, QString *error = nullptr);

// Replaces the file, atomically, with one line ended by CR LF; written in
// the file's own folder, never through a link (fileoperations.h).
bool writeLine(const QString &path, const QString &line, QString *error = nullptr);

}  // namespace textfile
