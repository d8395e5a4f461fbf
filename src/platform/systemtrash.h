#pragma once

#include "core/ports/trash.h"

// The desktop's own trash: GIO's on Linux, which follows the freedesktop.org
// rules (the home trash, or a trash at the top of the file's own disk, names
// recorded percent-encoded whatever bytes they hold); the shell's on Windows.
// Safe to call from any thread.
class SystemTrash : public Trash {
public:
    Result moveToTrash(const QString &path) override;
};
