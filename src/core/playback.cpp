/*
 * Drives the three players, music, sound and video, each through its own device, from the list
 * selections or from the shared open path. An action becomes a list of steps that sequence() runs
 * in order, pausing at Open until the device answers. A generation number for each player tells a
 * current answer from one that a later open, stop or end of play has overtaken. After that, tick()
 * moves the position bar while the player's timer is on, and done() puts the player back at rest.
 */
#include "core/playback.h"

#include "core/pathjoin.h"
#include "core/appstate.h"
#include "core/featurecontext.h"
#include "core/mainwindowstate.h"
#include "core/toolbarstate.h"
#include "core/ports/mediadevice.h"
#include "core/ports/messages.h"

namespace {

// Where each player's current file is kept: musicPath, soundPath, mciPath.
QString AppState::*currentPath(Playback::Player p)
{
    // The enum's value is the index, so this order must match Player, as must the fixed indexes 0,
    // 1 and 2 in the stop methods.
    static QString AppState::*const paths[3] = {&AppState::musicPath, &AppState::soundPath, &AppState::mciPath};
    return paths[static_cast<int>(p)];
}

// Every open but the list's own double click: stop and close what plays,
// open the file, take its length, play, and follow the position.
const std::vector<Playback::Step> kOpenSequence{Playback::Stop, Playback::Close, Playback::Open,
                                                Playback::Length, Playback::Play, Playback::Timer};

}  // namespace

Playback::Playback(FeatureContext &context, std::array<MediaDevice *, 3> devices)
    : context_(context), devices_(devices)
{
    // The handlers hold this object's address, so no device may call them once it is gone.
    for (Player player : {Player::Music, Player::Sound, Player::Mci}) {
        device(player).setDoneHandler([this, player] { done(player); });
        device(player).setWindowClosedHandler([this, player] { windowClosed(player); });
    }
}

// Besides returning the path, this records it in the shared state as the player's current file.
QString Playback::buildCurrentFile(Player player)
{
    const ListSelection &list = state_.lists[static_cast<int>(player)];
    QString path = joinPath(list.folder, list.name);
    context_.shared().*currentPath(player) = path;
    return path;
}

// Stop, Close and Timer count as done whatever the device does; only Length and Play can report
// failure to sequence().
bool Playback::runStep(Player player, Step step)
{
    MediaDevice &device = this->device(player);
    PlayerState &state = playerState(player);
    switch (step) {
    case Stop: device.stop(); return true;
    case Close:
        // Cleared before the call, so anything the device triggers while closing already finds the
        // file marked as closed.
        state.fileOpen = false;
        device.close();
        return true;
    case Open: return false;  // run by sequence(), which may wait for it
    case Length: {
        const std::optional<qint32> length = device.length();
        return length && state.bar.setMax(*length);  // a length of 0 is refused
    }
    case Play: return device.play();
    case Timer: state.timerEnabled = true; return true;
    }
    return false;
}

void Playback::failed(OnFailure onFailure)
{
    if (onFailure == OnFailure::Message)
        context_.messages().show(kFailureMessage, kAppTitle, MessageIcon::None);
}

// Runs the steps from index `from` on. For kOpenSequence, Stop and Close run at once and Open at
// index 2 ends this call; the device's answer calls again with 3, for Length, Play and Timer. With
// OnFailure::Message the first failure shows the message and ends the sequence; with Skip the
// remaining steps run regardless.
void Playback::sequence(Player player, const QString &path, std::vector<Step> steps, OnFailure onFailure,
                        std::size_t from)
{
    for (std::size_t i = from; i < steps.size(); ++i) {
        if (steps[i] == Open) {
            const int p = static_cast<int>(player);
            // The number is taken before open() is called, so even an answer given inside that
            // call matches. Any later increase makes this answer stale, and its remaining steps
            // are dropped.
            const unsigned generation = ++generation_[p];
            state_.players[p].fileOpen = false;
            emit changed();
            // The path and steps are captured by value, as the caller's own may be gone when the
            // answer comes.
            device(player).open(path, [this, player, path, steps, onFailure, i, p, generation](bool ok) {
                if (generation != generation_[p])
                    return;  // overtaken
                state_.players[p].fileOpen = ok;
                if (!ok) {
                    failed(onFailure);
                    if (onFailure == OnFailure::Message) {
                        emit changed();
                        return;
                    }
                }
                sequence(player, path, steps, onFailure, i + 1);
            });
            // The remaining steps belong to the callback; going on here would ask for the length
            // of a file not yet open.
            return;
        }
        if (!runStep(player, steps[i])) {
            failed(onFailure);
            if (onFailure == OnFailure::Message)
                break;
        }
    }
    emit changed();
}

void Playback::openMusic()
{
    const QString path = buildCurrentFile(Player::Music);
    sequence(Player::Music, path, kOpenSequence, OnFailure::Skip);
}

void Playback::openSound()
{
    const QString path = buildCurrentFile(Player::Sound);
    sequence(Player::Sound, path, kOpenSequence, OnFailure::Skip);
}

void Playback::openVideo()
{
    const QString path = buildCurrentFile(Player::Mci);
    sequence(Player::Mci, path, kOpenSequence, OnFailure::Message);
}

void Playback::playMusic() { openMusic(); }
void Playback::playSound() { openSound(); }

// Differs from openVideo() only in passing over failures without a message.
void Playback::playVideo()
{
    const QString path = buildCurrentFile(Player::Mci);
    sequence(Player::Mci, path, kOpenSequence, OnFailure::Skip);
}

void Playback::stopMusic()
{
    // Overtakes an open still waiting, which would otherwise start playing after the stop.
    ++generation_[0];
    state_.players[0].timerEnabled = false;
    device(Player::Music).stop();
    emit changed();
}

void Playback::stopSound()
{
    ++generation_[1];
    // The timer runs on: its next tick shows the stopped position again.
    state_.players[1].bar.setValue(0);
    device(Player::Sound).stop();
    emit changed();
}

void Playback::stopVideo()
{
    ++generation_[2];
    state_.players[2].timerEnabled = false;
    device(Player::Mci).stop();
    emit changed();
}

void Playback::stop(Player player)
{
    switch (player) {
    case Player::Music: stopMusic(); break;
    case Player::Sound: stopSound(); break;
    case Player::Mci: stopVideo(); break;
    }
}

void Playback::play(Player player)
{
    // Video is closed before its new open, and the sequence then starts at Open. stopVideo() also
    // turns the timer off, so ticks do nothing until the Timer step. Music and sound go from their
    // stop straight to Open, with no Close step.
    if (player == Player::Mci) {
        const QString path = buildCurrentFile(player);
        runStep(player, Stop);
        runStep(player, Close);
        stopVideo();
        sequence(player, path, {Open, Length, Play, Timer}, OnFailure::Message);
        return;
    }
    stop(player);
    const QString path = buildCurrentFile(player);
    sequence(player, path, {Open, Length, Play, Timer}, OnFailure::Skip);
}

// A click only records the selection; buildCurrentFile() reads it when something is opened or
// played.
void Playback::fileClick(Player player, const QString &folder, const QString &fileName)
{
    ListSelection &list = state_.lists[static_cast<int>(player)];
    list.folder = folder;
    list.name = fileName;
    list.tip = joinPath(folder, fileName);
    emit changed();
}

// Records the selection as a click does, but leaves the tip as it was and emits nothing.
void Playback::listShown(Player player, const QString &folder, const QString &fileName)
{
    ListSelection &list = state_.lists[static_cast<int>(player)];
    list.folder = folder;
    list.name = fileName;
}

void Playback::openByPath(Player player, int tab, OnFailure onFailure)
{
    // The tab is switched first because the tool tips below are chosen for the current tab. The
    // path comes from the shared state, so the list selection and the player's recorded current
    // file stay as they are.
    const AppState &state = context_.shared();
    if (state.selectKindTab == 1)
        context_.setCurrentTab(tab);
    ToolbarState t = context_.toolbar();
    t.openEnabled = t.closeEnabled = t.findEnabled = true;
    t.zoomOutEnabled = t.zoomInEnabled = false;
    setTipsForTab(t, context_.currentTab());
    context_.setToolbar(t);
    sequence(player, state.openPath, kOpenSequence, onFailure);
}

void Playback::openMusicPath() { openByPath(Player::Music, 1, OnFailure::Skip); }
void Playback::openSoundPath() { openByPath(Player::Sound, 2, OnFailure::Skip); }
void Playback::openVideoPath() { openByPath(Player::Mci, 3, OnFailure::Message); }

void Playback::tick(Player player)
{
    PlayerState &state = playerState(player);
    if (!state.timerEnabled)
        return;
    // Without a position the bar keeps its last value.
    const std::optional<qint32> position = device(player).position();
    if (position && state.bar.setValue(*position))
        emit positionsChanged();
}

void Playback::done(Player player)
{
    MediaDevice &device = this->device(player);
    PlayerState &state = playerState(player);
    // An open still waiting must not resume after the player has been put to rest.
    ++generation_[static_cast<int>(player)];
    state.timerEnabled = false;
    state.bar.setValue(0);
    if (player == Player::Music)
        device.stop();
    device.close();
    state.fileOpen = false;
    AppState &shared = context_.shared();
    // The flag serves for one return: it is cleared here, so the next file to end leaves the tab
    // alone unless it is set again.
    if (shared.backToSearch) {
        context_.setCurrentTab(MainWindowState::kSearchTab);
        shared.backToSearch = false;
    }
    emit changed();
}
