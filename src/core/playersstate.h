#pragma once

#include "core/listselection.h"
#include "core/progressmodel.h"

#include <array>

// A player's position bar, whether its position timer is enabled, and
// whether its control holds a file (the timer's ticks matter only then).
struct PlayerState {
    ProgressModel bar;
    bool timerEnabled = true;
    bool fileOpen = false;
};

// The Music, Sound and MCI tabs: each tab's file list and its player, by
// player (Music 0, Sound 1, MCI 2).
struct PlayersState {
    std::array<ListSelection, 3> lists;
    std::array<PlayerState, 3> players;
};
