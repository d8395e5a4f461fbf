#pragma once

#include <QString>

// Deleting, copying and moving one file by a listed name (see nativepath.h).
// None of them ever acts on a folder, and none loses data when it fails: a
// copy is written beside its destination and put in place only when whole,
// so a full disk leaves an existing destination as it was, and a move
// removes its source only once the file is safely at the destination.
namespace fileops {

struct Result {
    bool ok = false;
    QString error;  // the system's reason, for the user
};

Result removeFile(const QString &path);
// Replaces a file already at the target. Fails, touching nothing, when the
// target is the source itself.
Result copyFile(const QString &source, const QString &target);
Result moveFile(const QString &source, const QString &target);

}  // namespace fileops
