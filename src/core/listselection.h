#pragma once

#include <QString>

// A browser tab's file list: the folder it shows, the entry selected
// (empty when none is), and its tool tip.
struct ListSelection {
    QString folder;
    QString name;
    QString tip;
};
