#pragma once

#include <QString>

class Trash;

// Delete File: the file goes to the desktop's trash; where its disk has no
// trash the user can use, it is deleted for good, as the command promises,
// and the person is told. A file is never moved anywhere else.
struct Deletion {
    enum class Outcome { Trashed, Deleted, Failed };
    Outcome outcome = Outcome::Failed;
    QString reason;  // why it was not trashed (Deleted), or not deleted (Failed)
};

// Blocks on the disk: run it on a worker thread.
Deletion deleteToTrash(Trash &trash, const QString &path);
