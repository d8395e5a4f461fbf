#pragma once

#include "core/mediakind.h"

#include <QString>

class Session;

// The three players, Music, Sound and MCI: opening and playing a file by
// each entry point's variant of the open sequence, stopping, following the
// position, and the end of a playback.
class Playback {
public:
    enum class Player { Music = 0, Sound = 1, Mci = 2 };

    explicit Playback(Session &session) : s_(session) {}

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

    // Open by path: openPath.
    void openMusicPath();
    void openSoundPath();
    void openVideoPath();

    // The position timer's tick, and the device's end of playback.
    void tick(Player player);
    void done(Player player);

    static inline const QString kFailureMessage =
        QStringLiteral("Sorry, you do not have the correct MCI Device driver installed for this file type.");

private:
    enum Step { Setting0, StopText, Unload, Close, Properties, FileName, Open, Setting2, Length, Play, Timer };
    enum class OnFailure { Skip, Message };

    bool sequence(Player player, const QString &path, std::initializer_list<Step> steps, OnFailure onFailure);
    bool runStep(Player player, Step step, const QString &path);
    QString buildCurrentFile(Player player);
    void openByPath(Player player, int tab, OnFailure onFailure);
    void stop(Player player);

    Session &s_;
};
