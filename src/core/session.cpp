/*
 * Runs the program's start-up in stages, holds the main window's state, and routes the toolbar's
 * commands to the image, playback or search part by the current tab. preload() finds the settings
 * folder that the later stages read from. A path to open is put in state_ first, then its kind
 * selects the opener. Changes to window_ are announced by windowChanged() or
 * windowsShownChanged(), except the place and height passed in by windowMoved() and
 * setWindowHeight().
 */
#include "core/session.h"

#include "core/centring.h"
#include "core/commandline.h"
#include "core/mediakind.h"
#include "core/pathjoin.h"
#include "fs/textfile.h"
#include "core/toolbarstate.h"
#include "core/windowsdirfile.h"
#include "core/ports/drivec.h"
#include "core/ports/mediadevice.h"
#include "core/ports/messages.h"
#include "core/ports/screen.h"
#include "core/ports/texteditor.h"

// The devices go in as music, sound, MCI, because Playback indexes the array by its Player values.
Session::Session(Ports ports, QString argumentText, QObject *parent)
    : QObject(parent),
      ports_(ports),
      argumentText_(std::move(argumentText)),
      image_(*this, ports.pictures),
      playback_(*this, {&ports.musicDevice, &ports.soundDevice, &ports.mciDevice}),
      search_(*this),
      files_(*this, ports.trash),
      logos_(*this, image_)
{
}

// Gives an empty name while no settings folder is known; the methods that read or write settings
// then skip the file.
QString Session::settingsFile(const QString &name) const
{
    return driveC_.isEmpty() ? QString() : joinPath(driveC_, name);
}

void Session::preload()
{
    state_.backToSearch = false;
    QString error;
    if (ports_.driveC.prepare(&error)) {
        // Set before the next call, because settingsFile() builds its path from it. It stays set
        // when only windir.cfg fails, so the layout setting can still be read and written. Either
        // failure falls through to the one message below, with its reason in error.
        driveC_ = ports_.driveC.location();
        if (ensureWindowsDirFile(settingsFile(QStringLiteral("windir.cfg")),
                                 [this] { return ports_.driveC.windowsDirectory(); }, &error))
            return;
    }
    ports_.messages.show(QStringLiteral("Tarnivox cannot keep its settings in the folder \"%1\": %2\n\n"
                                        "It goes on without a Windows directory.")
                             .arg(ports_.driveC.location(), error),
                         kAppTitle, MessageIcon::Warning);
}

void Session::loadSplash()
{
    const QString file = settingsFile(QStringLiteral("windir.cfg"));
    if (file.isEmpty())
        return;
    // When no field can be read, windowsDir keeps the value it had.
    if (auto field = textfile::readFirstField(file))
        state_.windowsDir = *field;
}

void Session::loadMainWindow()
{
    if (ports_.screen.widthTwips() < 9000) {
        window_.wideLayoutChecked = false;
        window_.narrowLayoutChecked = true;
    }
    // The width is set before centring because the left edge is computed from it.
    window_.width = MainWindowState::kNarrowWidth;
    readLayoutSetting();
    openCommandLineFile();
    window_.left = centredOffset(ports_.screen.widthTwips(), window_.width);
    window_.top = centredOffset(ports_.screen.heightTwips(), window_.height);
    emit windowChanged();
}

void Session::activateMainWindow()
{
    if (firstActivationDone_)
        return;
    // The order matters: choosing a tab applies the TabClick toolbar, so the FirstActivation
    // variant has to come after it, for the tab that is then current.
    chooseTabForOpenPath();
    applyToolbarState(window_.toolbar, window_.currentTab, image_.zoomAllowed(), ToolbarVariant::FirstActivation);
    firstActivationDone_ = true;
    emit windowChanged();
}

void Session::readLayoutSetting()
{
    const QString file = settingsFile(QStringLiteral("res.cfg"));
    if (file.isEmpty())
        return;
    std::optional<QString> field = textfile::readFirstField(file);
    // When no field can be read, "1" is written and read back, so the checks below work on what
    // the file really holds. If the write or the second read fails, the check marks stay as they
    // are.
    if (!field) {
        if (!textfile::writeLine(file, QStringLiteral("1")))
            return;
        field = textfile::readFirstField(file);
        if (!field)
            return;
    }
    if (*field == QLatin1String("1"))
        window_.wideLayoutChecked = true;
    if (*field == QLatin1String("0"))
        window_.narrowLayoutChecked = true;
}

void Session::useWideLayout()
{
    window_.narrowLayoutChecked = false;
    window_.wideLayoutChecked = true;
    window_.width = MainWindowState::kNarrowWidth;
    image_.moveInTabPanelAway();
    emit windowChanged();
    // Stores the choice in the form readLayoutSetting() reads: "1" for wide, "0" for narrow.
    if (const QString file = settingsFile(QStringLiteral("res.cfg")); !file.isEmpty())
        textfile::writeLine(file, QStringLiteral("1"));
}

void Session::useNarrowLayout()
{
    window_.wideLayoutChecked = false;
    window_.narrowLayoutChecked = true;
    window_.width = MainWindowState::kNarrowWidth;
    emit windowChanged();
    if (const QString file = settingsFile(QStringLiteral("res.cfg")); !file.isEmpty())
        textfile::writeLine(file, QStringLiteral("0"));
}

void Session::openCommandLineFile()
{
    const std::optional<QString> path = openPathFromArgumentText(argumentText_);
    if (!path)
        return;  // a lone quote: nothing to open, start-up goes on
    // Stored even when the kind turns out to be unknown. openByKind() is given no path, and
    // chooseTabForOpenPath() reads this one again at the first activation.
    state_.openPath = *path;
    if (const std::optional<MediaKind> kind = kindForCommandLine(state_.openPath))
        openByKind(*kind);
}

void Session::openClicked(const QString &selectedFound)
{
    switch (window_.currentTab) {
    case 0: image_.openImage(); break;
    case 1: playback_.openMusic(); break;
    case 2: playback_.openSound(); break;
    case 3: playback_.openVideo(); break;
    case MainWindowState::kSearchTab:
        // The path must be in state_ before openFoundPath() runs, since that is where it looks.
        // The file's own kind then decides which part opens it.
        state_.openPath = selectedFound;
        state_.selectKindTab = 1;
        openFoundPath();
        break;
    default: break;
    }
}

void Session::closeClicked()
{
    switch (window_.currentTab) {
    case 0: image_.closeImage(); break;
    case 1: playback_.stopMusic(); break;
    case 2: playback_.stopSound(); break;
    case 3: playback_.stopVideo(); break;
    case MainWindowState::kSearchTab: search_.cancel(); break;
    default: break;
    }
}

// Found files are classified by kindBySearchTable(), command-line files by kindForCommandLine(). A
// path without a kind opens nothing.
void Session::openFoundPath()
{
    if (const std::optional<MediaKind> kind = kindBySearchTable(state_.openPath))
        openByKind(*kind);
}

void Session::openByKind(MediaKind kind)
{
    switch (kind) {
    case MediaKind::Image: openImagePath(); break;
    case MediaKind::Music: openMusicPath(); break;
    case MediaKind::Sound: openSoundPath(); break;
    case MediaKind::Video: openVideoPath(); break;
    }
}

// Uses the same lookup as openCommandLineFile(), so the tab matches the part that opened the file.
// With no kind the current tab stays.
void Session::chooseTabForOpenPath()
{
    if (const std::optional<MediaKind> kind = kindForCommandLine(state_.openPath))
        setCurrentTab(mediaKindInfo(*kind).tabIndex);
}

void Session::openImagePath() { image_.openImagePath(); }
void Session::openMusicPath() { playback_.openMusicPath(); }
void Session::openSoundPath() { playback_.openSoundPath(); }
void Session::openVideoPath() { playback_.openVideoPath(); }

// Ignores an index outside the tabs. A valid one goes through tabClicked(), so the toolbar follows
// as it does for a click.
void Session::setCurrentTab(int tab)
{
    if (tab < 0 || tab >= MainWindowState::kTabCount)
        return;
    window_.currentTab = tab;
    tabClicked();
}

void Session::tabClicked()
{
    applyToolbarState(window_.toolbar, window_.currentTab, image_.zoomAllowed(), ToolbarVariant::TabClick);
    emit windowChanged();
}

void Session::tabFocused() { state_.selectKindTab = 1; }

QPointF Session::centredPlace(QSizeF windowTwips) const
{
    return {double(centredOffset(ports_.screen.widthTwips(), windowTwips.width())),
            double(centredOffset(ports_.screen.heightTwips(), windowTwips.height()))};
}

void Session::centreWindow()
{
    window_.left = centredOffset(ports_.screen.widthTwips(), window_.width);
    window_.top = centredOffset(ports_.screen.heightTwips(), window_.height);
    emit windowChanged();
}

void Session::shrinkToTray()
{
    window_.mainShown = false;
    emit windowsShownChanged();
}

void Session::restoreFromTray()
{
    window_.mainShown = true;
    emit windowsShownChanged();
}

void Session::openGeneralInformation() { ports_.editor.open(state_.windowsDir, QStringLiteral("readme.txt")); }

void Session::logoDoubleClicked()
{
    // Counting from 0, the calls that reach 1 to 5 stop here and the sixth opens the About window.
    // The reset means six more are needed the next time.
    if (++logoClickCount_ < 6)
        return;
    logoClickCount_ = 0;
    window_.aboutOpen = true;
    window_.mainShown = false;
    emit windowsShownChanged();
}

void Session::aboutWindowDoubleClicked()
{
    window_.aboutOpen = false;
    window_.mainShown = true;
    emit windowsShownChanged();
}

// Records the place without emitting windowChanged(), unlike centreWindow(), which sets a new one.
void Session::windowMoved(double left, double top)
{
    window_.left = left;
    window_.top = top;
}

// Emits nothing; the stored height is used the next time centreWindow() works out the top edge.
void Session::setWindowHeight(double height) { window_.height = height; }

void Session::setWindowWidth(double width)
{
    // An equal width ends here without a signal, so a windowChanged() handler that sets the same
    // width again does not start another round.
    if (window_.width == width)
        return;
    window_.width = width;
    emit windowChanged();
}

// Unlike useNarrowLayout(), this leaves res.cfg alone, so the stored choice is still there at the
// next start.
void Session::fallBackToNarrowLayout()
{
    window_.width = MainWindowState::kNarrowWidth;
    window_.narrowLayoutChecked = true;
    window_.wideLayoutChecked = false;
    emit windowChanged();
}

// Moves only the left edge; the top stays where it is.
void Session::centreWindowAcross()
{
    window_.left = centredOffset(ports_.screen.widthTwips(), window_.width);
    emit windowChanged();
}

void Session::setToolbar(const ToolbarState &toolbar)
{
    // Emits only on a real difference, so passing the current toolbar again costs no update.
    if (window_.toolbar == toolbar)
        return;
    window_.toolbar = toolbar;
    emit windowChanged();
}
