#pragma once

#include <QString>

// The desktop's trash. Called on a worker thread, never on the window's: a
// trash on a slow or hung disk must not hold up the window.
class Trash {
public:
    enum class Outcome {
        Trashed,  // in the trash of the file's disk, from where it can be restored
        NoTrash,  // still where it was: its disk has no trash this user can use
        Failed,   // still where it was, or gone meanwhile, for the reason given
    };
    struct Result {
        Outcome outcome = Outcome::Failed;
        QString reason;  // as a person reads it, for NoTrash and Failed
    };

    virtual ~Trash() = default;
    // Moves one file (never a folder) to the trash.
    virtual Result moveToTrash(const QString &path) = 0;
};
