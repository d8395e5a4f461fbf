#pragma once

#include "core/mediakind.h"

#include <QWidget>

class BrowserPane;
class Drives;
class ProgressBar;
class TwipsGeometry;

// A "Music", "Sound" or "MCI" page: lists to browse with, and the player's
// position bar.
class PlayerTab : public QWidget {
    Q_OBJECT
public:
    PlayerTab(MediaKind kind, const TwipsGeometry &geometry, Drives &drives, QWidget *parent = nullptr);

    BrowserPane *browser;
    ProgressBar *positionBar;
};
