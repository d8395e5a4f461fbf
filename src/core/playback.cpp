#include "core/playback.h"

#include "core/pathjoin.h"
#include "core/appstate.h"
#include "core/featurecontext.h"
#include "core/mainwindowstate.h"
#include "core/toolbarstate.h"
#include "core/ports/mediadevice.h"
#include "core/ports/messages.h"

namespace {

struct PlayerInfo {
    int tab;
    QString AppState::*current; // musicPath, soundPath, mciPath
    const char *stopText;       // the open sequence's stop
};

const PlayerInfo &info(Playback::Player p)
{
    static const PlayerInfo players[3] = {
        {1, &AppState::musicPath, "STOP"},
        {2, &AppState::soundPath, "stop"},
        {3, &AppState::mciPath, "stop"},
    };
    return players[static_cast<int>(p)];
}

}  // namespace

Playback::Playback(FeatureContext &context, std::array<MediaDevice *, 3> devices)
    : context_(context), devices_(devices)
{
    for (Player player : {Player::Music, Player::Sound, Player::Mci}) {
        device(player).setDoneHandler([this, player] { done(player); });
        device(player).setWindowClosedHandler([this, player] { windowClosed(player); });
    }
}

QString Playback::buildCurrentFile(Player player)
{
    const ListSelection &list = state_.lists[static_cast<int>(player)];
    QString path = joinPath(list.folder, list.name);
    context_.shared().*info(player).current = path;
    return path;
}

bool Playback::runStep(Player player, Step step, const QString &path)
{
    MediaDevice &device = this->device(player);
    PlayerState &state = playerState(player);
    switch (step) {
    case Setting0: device.setFurtherSetting(0); return true;
    case StopText: return device.command(QString::fromLatin1(info(player).stopText));
    case Unload: return device.command(QStringLiteral("Unload"));
    case Close:
        state.fileOpen = false;
        return device.command(QStringLiteral("Close"));
    case Properties:
        device.setNotify(false);
        device.setWait(true);
        device.setShareable(false);
        device.setDeviceType(QString());
        return true;
    case FileName: device.setFileName(path); return true;
    case Open: return false;  // run by sequence(), which may wait for it
    case Setting2: device.setFurtherSetting(2); return true;
    case Length: {
        const std::optional<qint32> length = device.length();
        return length && state.bar.setMax(*length);  // a length of 0 is refused
    }
    case Play: return device.command(QStringLiteral("PLAY"));
    case Timer: state.timerEnabled = true; return true;
    }
    return false;
}

void Playback::failed(OnFailure onFailure)
{
    if (onFailure == OnFailure::Message)
        context_.messages().show(kFailureMessage, kAppTitle, MessageIcon::None);
}

void Playback::sequence(Player player, const QString &path, std::vector<Step> steps, OnFailure onFailure,
                        std::size_t from)
{
    for (std::size_t i = from; i < steps.size(); ++i) {
        if (steps[i] == Open) {
            const int p = static_cast<int>(player);
            const unsigned generation = ++generation_[p];
            state_.players[p].fileOpen = false;
            emit changed();
            device(player).openThen([this, player, path, steps, onFailure, i, p, generation](bool ok) {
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
            return;
        }
        if (!runStep(player, steps[i], path)) {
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
    sequence(Player::Music, path, {Setting0, StopText, Unload, Close, Properties, FileName, Open, Length, Play, Timer},
             OnFailure::Skip);
}

void Playback::openSound()
{
    const QString path = buildCurrentFile(Player::Sound);
    sequence(Player::Sound, path, {Setting0, StopText, Unload, Close, Properties, FileName, Open, Length, Play, Timer},
             OnFailure::Skip);
}

void Playback::openVideo()
{
    const QString path = buildCurrentFile(Player::Mci);
    sequence(Player::Mci, path, {StopText, Unload, Close, Properties, FileName, Open, Setting2, Length, Play, Timer},
             OnFailure::Message);
}

void Playback::playMusic() { openMusic(); }
void Playback::playSound() { openSound(); }

void Playback::playVideo()
{
    const QString path = buildCurrentFile(Player::Mci);
    sequence(Player::Mci, path, {StopText, Unload, Close, Properties, FileName, Open, Setting2, Length, Play, Timer},
             OnFailure::Skip);
}

void Playback::stopMusic()
{
    ++generation_[0];
    state_.players[0].timerEnabled = false;
    device(Player::Music).command(QStringLiteral("Stop"));
    emit changed();
}

void Playback::stopSound()
{
    ++generation_[1];
    // The timer runs on: its next tick shows the stopped position again.
    state_.players[1].bar.setValue(0);
    device(Player::Sound).command(QStringLiteral("Stop"));
    emit changed();
}

void Playback::stopVideo()
{
    ++generation_[2];
    state_.players[2].timerEnabled = false;
    device(Player::Mci).command(QStringLiteral("stop"));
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
    if (player == Player::Mci) {
        const QString path = buildCurrentFile(player);
        for (Step step : {StopText, Unload, Close}) {
            if (!runStep(player, step, path)) {
                context_.messages().show(kFailureMessage, kAppTitle, MessageIcon::None);
                return;
            }
        }
        stopVideo();
        sequence(player, path, {Properties, FileName, Open, Setting2, Length, Play, Timer}, OnFailure::Message);
        return;
    }
    stop(player);
    const QString path = buildCurrentFile(player);
    sequence(player, path, {Setting0, Properties, FileName, Open, Length, Play, Timer}, OnFailure::Skip);
}

void Playback::fileClick(Player player, const QString &folder, const QString &fileName)
{
    ListSelection &list = state_.lists[static_cast<int>(player)];
    list.folder = folder;
    list.name = fileName;
    list.tip = joinPath(folder, fileName);
    emit changed();
}

void Playback::listShown(Player player, const QString &folder, const QString &fileName)
{
    ListSelection &list = state_.lists[static_cast<int>(player)];
    list.folder = folder;
    list.name = fileName;
}

void Playback::openByPath(Player player, int tab, OnFailure onFailure)
{
    const AppState &state = context_.shared();
    if (state.selectKindTab == 1)
        context_.setCurrentTab(tab);
    ToolbarState t = context_.toolbar();
    t.openEnabled = t.closeEnabled = t.findEnabled = true;
    t.zoomOutEnabled = t.zoomInEnabled = false;
    setTipsForTab(t, context_.currentTab());
    context_.setToolbar(t);
    if (player == Player::Mci)
        sequence(player, state.openPath, {StopText, Unload, Close, Properties, FileName, Open, Setting2, Length, Play, Timer},
                 onFailure);
    else
        sequence(player, state.openPath,
                 {Setting0, StopText, Unload, Close, Properties, FileName, Open, Length, Play, Timer}, onFailure);
}

void Playback::openMusicPath() { openByPath(Player::Music, 1, OnFailure::Skip); }
void Playback::openSoundPath() { openByPath(Player::Sound, 2, OnFailure::Skip); }
void Playback::openVideoPath() { openByPath(Player::Mci, 3, OnFailure::Message); }

void Playback::tick(Player player)
{
    PlayerState &state = playerState(player);
    if (!state.timerEnabled)
        return;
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
    if (player == Player::Music)
        device.command(QStringLiteral("Stop"));
    device.command(QStringLiteral("UNLOAD"));
    device.command(QStringLiteral("CLOSE"));
    state.fileOpen = false;
    AppState &shared = context_.shared();
    if (shared.backToSearch) {
        context_.setCurrentTab(MainWindowState::kSearchTab);
        shared.backToSearch = false;
    }
    emit changed();
}
