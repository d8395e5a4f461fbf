#include "core/playback.h"

#include "core/pathjoin.h"
#include "core/featurecontext.h"
#include "core/mainwindowstate.h"
#include "core/toolbarstate.h"
#include "core/ports/mediadevice.h"
#include "core/ports/messages.h"

namespace {

// What sets the players apart, by player.
struct PlayerTraits {
    // The toolbar's Open, a double click and an open by path report a file
    // the device refuses (the pop-up's play item never does).
    bool reportsFailure;
    // A double click stops and closes the device before the player stops.
    bool closesBeforePlay;
    // Close keeps the position timer running and sets the bar to 0 (its
    // next tick shows the stopped position again); the others stop it.
    bool stopKeepsTimer;
    // At the end of a playback the device is stopped before it is closed.
    bool stopsAtEnd;
};
constexpr PlayerTraits kTraits[3] = {
    /* Music */ {false, false, false, true},
    /* Sound */ {false, false, true, false},
    /* Video */ {true, true, false, false},
};

const PlayerTraits &traits(Playback::Player player) { return kTraits[static_cast<int>(player)]; }

// Every open but the list's own double click: stop and close what plays,
// open the file, take its length, play, and follow the position.
const std::vector<Playback::Step> kOpenSequence{Playback::Stop, Playback::Close, Playback::Open,
                                                Playback::Length, Playback::Play, Playback::Timer};

}  // namespace

Playback::Playback(FeatureContext &context, std::array<MediaDevice *, 3> devices)
    : context_(context), devices_(devices)
{
    for (Player player : {Player::Music, Player::Sound, Player::Video}) {
        device(player).setDoneHandler([this, player] { done(player); });
        device(player).setWindowClosedHandler([this, player] { windowClosed(player); });
    }
}

QString Playback::buildCurrentFile(Player player)
{
    const ListSelection &list = state_.lists[static_cast<int>(player)];
    QString path = joinPath(list.folder, list.name);
    context_.setCurrentFile(kindOf(player), path);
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

void Playback::openSelected(Player player)
{
    const QString path = buildCurrentFile(player);
    sequence(player, path, kOpenSequence, traits(player).reportsFailure ? OnFailure::Message : OnFailure::Skip);
}

void Playback::playSelected(Player player)
{
    const QString path = buildCurrentFile(player);
    sequence(player, path, kOpenSequence, OnFailure::Skip);
}

void Playback::stop(Player player)
{
    const int p = static_cast<int>(player);
    ++generation_[p];
    if (traits(player).stopKeepsTimer)
        state_.players[p].bar.setValue(0);
    else
        state_.players[p].timerEnabled = false;
    device(player).stop();
    emit changed();
}

void Playback::play(Player player)
{
    const QString path = buildCurrentFile(player);
    if (traits(player).closesBeforePlay) {
        runStep(player, Stop);
        runStep(player, Close);
    }
    stop(player);
    sequence(player, path, {Open, Length, Play, Timer},
             traits(player).reportsFailure ? OnFailure::Message : OnFailure::Skip);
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

void Playback::open(Player player, const QString &path, bool selectTab)
{
    const FeatureContext::Update update(context_);
    if (selectTab)
        context_.setCurrentTab(mediaKindInfo(kindOf(player)).tabIndex);
    ToolbarState t = context_.window().toolbar;
    t.openEnabled = t.closeEnabled = t.findEnabled = true;
    t.zoomOutEnabled = t.zoomInEnabled = false;
    setTipsForTab(t, context_.window().currentTab);
    context_.setToolbar(t);
    sequence(player, path, kOpenSequence, traits(player).reportsFailure ? OnFailure::Message : OnFailure::Skip);
}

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
    ++generation_[static_cast<int>(player)];
    state.timerEnabled = false;
    state.bar.setValue(0);
    if (traits(player).stopsAtEnd)
        device.stop();
    device.close();
    state.fileOpen = false;
    emit changed();
    emit ended(player);
}
