#include "core/filedeletion.h"

#include "core/ports/trash.h"
#include "fs/fileoperations.h"

Deletion trashFile(Trash &trash, const QString &path)
{
    const Trash::Result trashed = trash.moveToTrash(path);
    switch (trashed.outcome) {
    case Trash::Outcome::Trashed: return {Deletion::Outcome::Trashed, {}};
    case Trash::Outcome::NoTrash:
        // Asked "delete it for good?", a person whose Yes could not work
        // either is told at once why the file stays.
        if (const fileops::Result may = fileops::mayRemoveFile(path); !may.ok)
            return {Deletion::Outcome::Failed, may.error};
        return {Deletion::Outcome::NoTrash, trashed.reason};
    case Trash::Outcome::Failed: break;
    }
    return {Deletion::Outcome::Failed, trashed.reason};
}

Deletion deleteForGood(const QString &path)
{
    if (const fileops::Result removed = fileops::removeFile(path); !removed.ok)
        return {Deletion::Outcome::Failed, removed.error};
    return {Deletion::Outcome::Deleted, {}};
}
