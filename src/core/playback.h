#pragma once

#include "core/mediakind.h"
#include "core/playersstate.h"

#include <QObject>
#include <QString>
#include <array>
#include <vector>

class FeatureContext;
class MediaDevice;

// The three players, Music, Sound and Video (the tab captioned MCI): opening
// and playing a file by each entry point's variant of the open sequence,
// stopping, following the position, and the end of a playback. It owns what
// the three tabs show and says when it changed. One path serves every player;
// what differs between them is a row of the players' table in playback.cpp.
class Playback : public QObject {
    Q_OBJECT
public:
    enum class Player { Music = 0, Sound = 1, Video = 2 };
    static MediaKind kindOf(Player player) { return static_cast<MediaKind>(static_cast<int>(player) + 1); }
    static Player playerFor(MediaKind kind) { return static_cast<Player>(static_cast<int>(kind) - 1); }
    // The steps an open runs through, in order.
    enum Step { Stop, Close, Open, Length, Play, Timer };

    // The devices by player: Music, Sound, Video.
    Playback(FeatureContext &context, std::array<MediaDevice *, 3> devices);

    const PlayersState &state() const { return state_; }

    // The toolbar's Open on the player's tab, and the list's pop-up play item:
    // the file the list shows selected.
    void openSelected(Player player);
    void playSelected(Player player);
    // The toolbar's Close on the player's tab: stops without closing.
    void stop(Player player);
    // A double click, or Enter, on the tab's file list.
    void play(Player player);
    // A click on the tab's file list: its tool tip names the file.
    void fileClick(Player player, const QString &folder, const QString &fileName);
    // What the tab's file list shows now: its folder and selected entry
    // (empty when none is), read before the toolbar's Open and the popup's
    // play item build the current file from them.
    void listShown(Player player, const QString &folder, const QString &fileName);

    // Opens a file named by path (the command line, the search), bringing
    // the player's tab forward first when asked; the current file stays.
    void open(Player player, const QString &path, bool selectTab);

    // The position timer's tick, and the device's end of playback.
    void tick(Player player);
    void done(Player player);
    // The user closed the device's own window: the player stops as the
    // toolbar's Close stops it.
    void windowClosed(Player player) { stop(player); }

    static inline const QString kFailureMessage =
        QStringLiteral("Sorry, you do not have the correct MCI Device driver installed for this file type.");

signals:
    void changed();
    // Only the position bars moved.
    void positionsChanged();
    // A playback came to its end (raised last, once the players show it).
    void ended(Player player);

private:
    enum class OnFailure { Skip, Message };

    // Runs the steps from `from` on. The device may finish an "Open" later:
    // the steps after it then run when it reports, unless the player was
    // stopped, ended or given another file meanwhile.
    void sequence(Player player, const QString &path, std::vector<Step> steps, OnFailure onFailure,
                  std::size_t from = 0);
    bool runStep(Player player, Step step);
    void failed(OnFailure onFailure);
    QString buildCurrentFile(Player player);

    MediaDevice &device(Player player) const { return *devices_[static_cast<int>(player)]; }
    PlayerState &playerState(Player player) { return state_.players[static_cast<int>(player)]; }

    FeatureContext &context_;
    std::array<MediaDevice *, 3> devices_;
    PlayersState state_;
    // Bumped by every open, stop and end: an open that reports after one of
    // them has been overtaken and goes no further.
    std::array<unsigned, 3> generation_{};
};
