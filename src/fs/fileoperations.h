#pragma once

#include "fs/beneath.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <functional>

// Deleting, copying and moving one file by a listed name (see nativepath.h).
// None of them ever acts on a folder, and none loses data when it fails:
// - a copy is written into a file that has no name yet (or, where the system
//   has none of those, a recognisable temporary name that the next copy into
//   that folder clears away) and put in place only when whole, so a full
//   disk, a cancel or a killed program leaves the destination as it was and
//   nothing beside it;
// - every file written is reached beneath the folder it goes into, through
//   no link and no ".." (beneath.h): a link at the destination's name is
//   replaced, never written through;
// - a destination file the user may not write is refused, as cp refuses it,
//   never renamed over; a replaced file keeps its own permissions;
// - a move removes its source only once the file is whole and synced to
//   the disk at the destination, with the source's permissions and times;
namespace fileops {

// Where a failure lies, so that a message blames the right side.
enum class Side { None, Source, Destination };

struct Result {
    bool ok = false;
    bool cancelled = false;
    Side side = Side::None;
    QString error;  // why, as a person reads it: "the disk is full"
};

// Called on the copying thread as the bytes go; false stops the copy, which
// then leaves everything as it was.
using Progress = std::function<bool(qint64 copied, qint64 total)>;

// Called, when given, on the copying thread right before a copy or a move
// puts its file in place of another file of that name (never of the source
// itself, nor of a folder), once the new bytes are whole: it takes the other
// file away to where it can be brought back from (the caller's trash). A
// failure leaves both files as they were, and is the copy's or move's.
using KeepReplaced = std::function<Result(const QString &replaced)>;

// Deletes the file for good (the desktop's trash is a port of the rules).
Result removeFile(const QString &path);
// Whether removeFile may succeed, without removing anything: false, with the
// reason, where the file is gone or a folder, or its folder may not be written.
Result mayRemoveFile(const QString &path);
// Replaces a file already at the target. Fails, touching nothing, when the
// target is the source itself.
Result copyFile(const QString &source, const beneath::Place &target, const Progress &progress = {},
                const KeepReplaced &keep = {});
Result moveFile(const QString &source, const beneath::Place &target, const Progress &progress = {},
                const KeepReplaced &keep = {});
// A target given as a full path: its own folder is the one written beneath.
Result copyFile(const QString &source, const QString &target, const Progress &progress = {},
                const KeepReplaced &keep = {});
Result moveFile(const QString &source, const QString &target, const Progress &progress = {},
                const KeepReplaced &keep = {});
// Replaces the file at target with these bytes, all at once, as a copy does.
// A replaced file's permissions are kept, except when ownerOnly: then the
// file may be read only by its owner, whatever the one it replaces allowed
// (what it holds tells of the person's files).
Result writeFile(const beneath::Place &target, const QByteArray &bytes, bool ownerOnly = false);

// How a temporary file left by a killed copy begins; see above.
inline constexpr char kPartialPrefix[] = ".tarnivox-partial-";

}  // namespace fileops
