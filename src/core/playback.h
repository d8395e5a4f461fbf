#pragma once

#include "core/playersstate.h"

#include <QObject>
#include <QString>
#include <array>
#include <vector>

class FeatureContext;
class MediaDevice;

// The three players, Music, Sound and MCI: opening and playing a file by
// each entry point's variant of the open sequence, stopping, following the
// position, and the end of a playback. It owns what the three tabs show and
// says when it changed.
class Playback : public QObject {
    Q_OBJECT
public:
    enum class Player { Music = 0, Sound = 1, Mci = 2 };
    // The steps an open runs through, in order.
    enum Step { Stop, Close, Open, Length, Play, Timer };

    // The devices by player: Music, Sound, MCI.
    Playback(FeatureContext &context, std::array<MediaDevice *, 3> devices);

    const PlayersState &state() const { return state_; }

    // The toolbar's Open on the player's tab, and the popup's play item.
    void openMusic();
    void openSound();
    void openVideo();
    void playMusic();
    void playSound();
    void playVideo();
    // The toolbar's Close on the player's tab: stops without closing.
    void stopMusic();
    void stopSound();
    void stopVideo();
    // A double click, or Enter, on the tab's file list.
    void play(Player player);
    // A click on the tab's file list: its tool tip names the file.
    void fileClick(Player player, const QString &folder, const QString &fileName);
    // What the tab's file list shows now: its folder and selected entry
    // (empty when none is), read before the toolbar's Open and the popup's
    // play item build the current file from them.
    void listShown(Player player, const QString &folder, const QString &fileName);

    // Open by path: openPath.
    void openMusicPath();
    void openSoundPath();
    void openVideoPath();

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
    void openByPath(Player player, int tab, OnFailure onFailure);
    void stop(Player player);

    MediaDevice &device(Player player) const { return *devices_[static_cast<int>(player)]; }
    PlayerState &playerState(Player player) { return state_.players[static_cast<int>(player)]; }

    FeatureContext &context_;
    std::array<MediaDevice *, 3> devices_;
    PlayersState state_;
    // Bumped by every open, stop and end: an open that reports after one of
    // them has been overtaken and goes no further.
    std::array<unsigned, 3> generation_{};
};
