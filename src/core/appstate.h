#pragma once

#include <QString>
#include <cstdint>

// The paths and flags the tabs pass to each other: what the features share.
// A plain value: the session owns it and lends it to the features only.
struct AppState {
    QString windowsDir;        // always ends in the native separator once known
    QString openPath;          // the file the open-by-path routines open
    std::int16_t selectKindTab = 0;  // only ever set to 1: open routines select their tab
    bool backToSearch = false;
    bool keepSearching = false;
    QString imagePath;
    QString musicPath;
    QString soundPath;
    QString mciPath;
};
