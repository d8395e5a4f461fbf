#include "core/playback.h"

#include "core/pathjoin.h"
#include "core/session.h"
#include "core/toolbarstate.h"
#include "core/ports/mediadevice.h"
#include "core/ports/messages.h"

namespace {

struct PlayerInfo {
    int tab;
    int list;                   // File2, File3, File4
    QString AppState::*current; // musicPath, soundPath, mciPath
    const char *stopText;       // the open sequence's stop
};

const PlayerInfo &info(Playback::Player p)
{
    static const PlayerInfo players[3] = {
        {1, 1, &AppState::musicPath, "STOP"},
        {2, 2, &AppState::soundPath, "stop"},
        {3, 3, &AppState::mciPath, "stop"},
    };
    return players[static_cast<int>(p)];
}

}  // namespace

namespace {

MediaDevice &deviceOf(Ports &ports, Playback::Player p)
{
    switch (p) {
    case Playback::Player::Music: return ports.musicDevice;
    case Playback::Player::Sound: return ports.soundDevice;
    case Playback::Player::Mci: break;
    }
    return ports.mciDevice;
}

}  // namespace

QString Playback::buildCurrentFile(Player player)
{
    const ListSelection &list = s_.window_.lists[info(player).list];
    QString path = joinPath(list.folder, list.name);
    s_.state_.*info(player).current = path;
    return path;
}

bool Playback::runStep(Player player, Step step, const QString &path)
{
    MediaDevice &device = deviceOf(s_.ports_, player);
    PlayerState &state = s_.window_.players[static_cast<int>(player)];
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
        s_.ports_.messages.show(kFailureMessage, Session::kAppTitle, MessageIcon::None);
}

void Playback::sequence(Player player, const QString &path, std::vector<Step> steps, OnFailure onFailure,
                        std::size_t from)
{
    for (std::size_t i = from; i < steps.size(); ++i) {
        if (steps[i] == Open) {
            const int p = static_cast<int>(player);
            const unsigned generation = ++generation_[p];
            s_.window_.players[p].fileOpen = false;
            emit s_.windowChanged();
            deviceOf(s_.ports_, player).openThen([this, player, path, steps, onFailure, i, p, generation](bool ok) {
                if (generation != generation_[p])
                    return;  // overtaken
                s_.window_.players[p].fileOpen = ok;
                if (!ok) {
                    failed(onFailure);
                    if (onFailure == OnFailure::Message) {
                        emit s_.windowChanged();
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
    emit s_.windowChanged();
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
    s_.window_.players[0].timerEnabled = false;
    deviceOf(s_.ports_, Player::Music).command(QStringLiteral("Stop"));
    emit s_.windowChanged();
}

void Playback::stopSound()
{
    ++generation_[1];
    // The timer runs on: its next tick shows the stopped position again.
    s_.window_.players[1].bar.setValue(0);
    deviceOf(s_.ports_, Player::Sound).command(QStringLiteral("Stop"));
    emit s_.windowChanged();
}

void Playback::stopVideo()
{
    ++generation_[2];
    s_.window_.players[2].timerEnabled = false;
    deviceOf(s_.ports_, Player::Mci).command(QStringLiteral("stop"));
    emit s_.windowChanged();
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
                s_.ports_.messages.show(kFailureMessage, Session::kAppTitle, MessageIcon::None);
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
    ListSelection &list = s_.window_.lists[info(player).list];
    list.folder = folder;
    list.name = fileName;
    list.tip = joinPath(folder, fileName);
    emit s_.windowChanged();
}

void Playback::listShown(Player player, const QString &folder, const QString &fileName)
{
    ListSelection &list = s_.window_.lists[info(player).list];
    list.folder = folder;
    list.name = fileName;
}

void Playback::openByPath(Player player, int tab, OnFailure onFailure)
{
    AppState &state = s_.state_;
    if (state.selectKindTab == 1)
        s_.setCurrentTab(tab);
    ToolbarState &t = s_.window_.toolbar;
    t.openEnabled = t.closeEnabled = t.findEnabled = true;
    t.zoomOutEnabled = t.zoomInEnabled = false;
    setTipsForTab(t, s_.window_.currentTab);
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
    PlayerState &state = s_.window_.players[static_cast<int>(player)];
    if (!state.timerEnabled)
        return;
    const std::optional<qint32> position = deviceOf(s_.ports_, player).position();
    if (position && state.bar.setValue(*position))
        emit s_.positionsChanged();
}

void Playback::done(Player player)
{
    MediaDevice &device = deviceOf(s_.ports_, player);
    PlayerState &state = s_.window_.players[static_cast<int>(player)];
    ++generation_[static_cast<int>(player)];
    state.timerEnabled = false;
    state.bar.setValue(0);
    if (player == Player::Music)
        device.command(QStringLiteral("Stop"));
    device.command(QStringLiteral("UNLOAD"));
    device.command(QStringLiteral("CLOSE"));
    state.fileOpen = false;
    if (s_.state_.backToSearch) {
        s_.setCurrentTab(MainWindowState::kSearchTab);
        s_.state_.backToSearch = false;
    }
    emit s_.windowChanged();
}
