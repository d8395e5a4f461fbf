/*
 * Tries the trash first, and removes the file directly only when the outcome is NoTrash.
 */
#include "core/filedeletion.h"

#include "core/ports/trash.h"
#include "fs/fileoperations.h"

Deletion deleteToTrash(Trash &trash, const QString &path)
{
    const Trash::Result trashed = trash.moveToTrash(path);
    switch (trashed.outcome) {
    case Trash::Outcome::Trashed: return {Deletion::Outcome::Trashed, {}};
    case Trash::Outcome::Failed: return {Deletion::Outcome::Failed, trashed.reason};
    case Trash::Outcome::NoTrash: break;
    }
    if (const fileops::Result removed = fileops::removeFile(path); !removed.ok)
        return {Deletion::Outcome::Failed, removed.error};
    // The removal worked, so the reason passed on is why the trash did not take the file.
    return {Deletion::Outcome::Deleted, trashed.reason};
}
