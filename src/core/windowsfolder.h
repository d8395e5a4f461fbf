#pragma once

#include <QString>
#include <optional>

// Where the Windows directory named in windir.cfg lies inside drive C: its
// path below drive C, "/"-separated ("" for drive C itself), or nothing when
// it lies elsewhere or is not an absolute path. "C:\" and "C:\WINDOWS\"
// (either slash, either case) name drive C and a folder in it, as on the
// system such a file comes from; the trailing separator is optional, and
// ".." never climbs out of drive C unnoticed. Worked out as text: the write
// itself refuses links on the way (fs/beneath.h).
std::optional<QString> windowsFolderInDriveC(const QString &driveC, const QString &windowsDir);
