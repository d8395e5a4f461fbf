#pragma once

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
// - a destination file the user may not write is refused, as cp refuses it,
//   never renamed over; a replaced file keeps its own permissions;
// - a move removes its source only once the file is whole and synced to
//   the disk at the destination, with the source's permissions and times;
// - a deleted file goes to the desktop's trash where there is one.
namespace fileops {

// Where a failure lies, so that a message blames the right side.
enum class Side { None, Source, Destination };

struct Result {
    bool ok = false;
    bool cancelled = false;
    Side side = Side::None;
    QString error;  // why, as a person reads it: "the folder is read-only"
};

// Called on the copying thread as the bytes go; false stops the copy, which
// then leaves everything as it was.
using Progress = std::function<bool(qint64 copied, qint64 total)>;

// Moves the file to the trash, or deletes it where its file system has none.
Result removeFile(const QString &path);
// Replaces a file already at the target. Fails, touching nothing, when the
// target is the source itself.
Result copyFile(const QString &source, const QString &target, const Progress &progress = {});
Result moveFile(const QString &source, const QString &target, const Progress &progress = {});

// How a temporary file left by a killed copy begins; see above.
inline constexpr char kPartialPrefix[] = ".tarnivox-partial-";

}  // namespace fileops
