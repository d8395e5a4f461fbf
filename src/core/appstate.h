#pragma once

#include <QString>
#include <cstdint>

// The one record of paths and flags that the windows pass to each other.
// A plain value: its owner (Session) is the only one that hands it out.
struct AppState {
    QString windowsDir;        // always ends in the native separator once known
    QString openPath;          // the file the open-by-path routines open
    std::int16_t selectKindTab = 0;  // only ever set to 1: open routines select their tab
    bool backToSearch = false;
    bool keepSearching = false;
    bool viewerPanelOpen = false;
    QString imagePath;
    QString viewedImagePath;
    QString musicPath;
    QString soundPath;
    QString mciPath;
    std::int16_t logoClickCount = 0;
};
