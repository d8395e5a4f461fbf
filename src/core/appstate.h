#pragma once

#include "core/mediakind.h"

#include <QString>
#include <array>

// What the features truly share: the Windows folder read at start, and the
// current file of each kind (the file a list's selection, a player, a copy or
// a deletion last named). The session owns it; features read it and name a
// new current file through FeatureContext::setCurrentFile.
struct AppState {
    QString windowsDir;  // always ends in the native separator once known
    std::array<QString, 4> currentFiles;  // by media kind

    const QString &currentFile(MediaKind kind) const { return currentFiles[static_cast<std::size_t>(kind)]; }
};
