#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// Writing only beneath a folder: the folder a person chose for a copy, or
// drive C for the settings and the logo files. Every file the program writes
// is reached from that folder's open handle, one name at a time, through no
// symbolic link and no "..", so a path joined from text can never name a
// file anywhere else.
namespace beneath {

// A place to write: the folder, and the path below it ("/"-separated; empty
// for the folder itself).
struct Place {
    QString folder;
    QString relative;
};

// Where path lies inside folder, worked out as text: both made absolute,
// "." and ".." resolved, separators doubled or trailing ignored. "" when path
// is the folder itself; nothing when it lies outside. Links are not looked
// at here: opening the place refuses them.
std::optional<QString> relativeInside(const QString &folder, const QString &path);

// The place of a file named in a folder the person chose: the name alone
// below it. A name holding a separator, ".", ".." or nothing has no place.
std::optional<Place> placeOfName(const QString &folder, const QString &name);

// The place of a full path: its own folder, and its last name.
Place placeOfPath(const QString &path);

#ifndef _WIN32
// Opens the folder that holds the place's last name and gives that name:
// the place's folder as named (a link there is the person's own choice),
// then each folder below it without following a link or climbing out
// (openat2 with RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS where the kernel has
// it, one O_NOFOLLOW step a name elsewhere). A file descriptor, or -errno:
// ELOOP when a folder on the way is a link, EXDEV when the path climbs out,
// EINVAL when the place names no file.
int openParent(const Place &place, QByteArray *leaf);
#endif

}  // namespace beneath
