#pragma once

#include <QString>

class Trash;

// Delete File: the file goes to the desktop's trash. Where its disk has no
// trash the user can use, it stays where it is until the person says it may
// go for good (deleteForGood). A file is never moved anywhere else.
struct Deletion {
    enum class Outcome {
        Trashed,  // in the trash, from where it can be restored
        NoTrash,  // still where it was: no trash would take it, for `reason`
        Deleted,  // gone for good
        Failed,   // not deleted, for `reason`
    };
    Outcome outcome = Outcome::Failed;
    QString reason;
};

// Both block on the disk: run them on a worker thread.
Deletion trashFile(Trash &trash, const QString &path);
Deletion deleteForGood(const QString &path);
