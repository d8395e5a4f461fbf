#include "core/session.h"
#include "fs/nativepath.h"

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

Session::Session(Ports ports, QString argumentText, QObject *parent)
    : QObject(parent),
      ports_(ports),
      argumentText_(std::move(argumentText)),
      image_(*this, ports.pictures),
      playback_(*this, {&ports.musicDevice, &ports.soundDevice, &ports.videoDevice}),
      search_(*this),
      files_(*this, ports.trash),
      logos_(*this, image_)
{
    connect(&playback_, &Playback::ended, this, &Session::playbackEnded);
}

void Session::noteChanges(int changes)
{
    pendingChanges_ |= changes;
    if (updating_ == 0)
        settle();
}

void Session::endUpdate()
{
    if (--updating_ == 0)
        settle();
}

// The update is over: a file asked for opens now, then the window hears what
// changed in its frame, one signal for each part.
void Session::settle()
{
    if (pendingOpen_) {
        const PendingOpen request = *std::exchange(pendingOpen_, std::nullopt);
        const Update update(*this);
        openNow(request.path, request.origin);
        return;  // the open's update settles what is pending
    }
    raiseFrameChanges();
}

void Session::raiseFrameChanges()
{
    const int changes = std::exchange(pendingChanges_, 0);
    if (changes & Geometry)
        emit geometryChanged();
    if (changes & LayoutMarks)
        emit layoutMarksChanged();
    if (changes & Tab)
        emit currentTabChanged(window_.currentTab);
    if (changes & Toolbar)
        emit toolbarChanged();
}

void Session::FrameFirstMessages::show(const QString &text, const QString &title, MessageIcon icon)
{
    session_.raiseFrameChanges();
    session_.ports_.messages.show(text, title, icon);
}

bool Session::FrameFirstMessages::confirm(const QString &text, const QString &title)
{
    session_.raiseFrameChanges();
    return session_.ports_.messages.confirm(text, title);
}

void Session::setCurrentFile(MediaKind kind, const QString &path)
{
    state_.currentFiles[static_cast<std::size_t>(kind)] = path;
}

// Gives an empty name while no settings folder is known; the methods that read or write settings
// then skip the file.
QString Session::settingsFile(const QString &name) const
{
    return driveC_.isEmpty() ? QString() : joinPath(driveC_, name);
}

void Session::preload()
{
    backToSearch_ = false;
    QString error;
    if (ports_.driveC.prepare(&error)) {
        driveC_ = ports_.driveC.location();
        if (ensureWindowsDirFile(settingsFile(QStringLiteral("windir.cfg")),
                                 [this] { return ports_.driveC.windowsDirectory(); }, &error))
            return;
    }
    const QString folder = ports_.driveC.location();
    const QString where = folder.isEmpty() ? QString() : QStringLiteral(" in the folder \"%1\"").arg(folder);
    ports_.messages.show(QStringLiteral("Tarnivox cannot keep its settings%1: %2\n\n"
                                        "It goes on without a Windows directory.")
                             .arg(where, error),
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
    const Update update(*this);
    if (ports_.screen.widthTwips() < 9000) {
        window_.wideLayoutChecked = false;
        window_.narrowLayoutChecked = true;
    }
    window_.width = MainWindowState::kNarrowWidth;
    readLayoutSetting();
    openCommandLineFile();
    window_.left = centredOffset(ports_.screen.widthTwips(), window_.width);
    window_.top = centredOffset(ports_.screen.heightTwips(), window_.height);
    noteChanges(Geometry | LayoutMarks);
}

void Session::activateMainWindow()
{
    if (firstActivationDone_)
        return;
    const Update update(*this);
    chooseTabForOpenPath();
    applyToolbarState(window_.toolbar, window_.currentTab, image_.zoomAllowed(), ToolbarVariant::FirstActivation);
    firstActivationDone_ = true;
    noteChanges(Toolbar);
}

void Session::readLayoutSetting()
{
    const QString file = settingsFile(QStringLiteral("res.cfg"));
    if (file.isEmpty())
        return;
    std::optional<QString> field = textfile::readFirstField(file);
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
    noteChanges(LayoutMarks);
}

void Session::useWideLayout()
{
    const Update update(*this);
    window_.narrowLayoutChecked = false;
    window_.wideLayoutChecked = true;
    window_.width = MainWindowState::kNarrowWidth;
    image_.moveInTabPanelAway();
    noteChanges(Geometry | LayoutMarks);
    storeLayout(QStringLiteral("1"));
}

void Session::useNarrowLayout()
{
    window_.wideLayoutChecked = false;
    window_.narrowLayoutChecked = true;
    window_.width = MainWindowState::kNarrowWidth;
    noteChanges(Geometry | LayoutMarks);
    storeLayout(QStringLiteral("0"));
}

void Session::storeLayout(const QString &value)
{
    const QString file = settingsFile(QStringLiteral("res.cfg"));
    QString error;
    if (file.isEmpty() || textfile::writeLine(file, value, &error) || layoutNotKeptTold_)
        return;
    // Said once: the layout chosen holds until the program ends, and the
    // person knows it will not at the next start.
    layoutNotKeptTold_ = true;
    ports_.messages.show(QStringLiteral("Tarnivox cannot keep its settings in \"%1\": %2.\n\n"
                                        "The layout you chose lasts until Tarnivox ends.")
                             .arg(nativepath::displayName(file), error),
                         kAppTitle, MessageIcon::Warning);
}

void Session::openCommandLineFile()
{
    const std::optional<QString> path = openPathFromArgumentText(argumentText_);
    if (!path)
        return;  // a lone quote: nothing to open, start-up goes on
    open(*path, OpenOrigin::CommandLine);
}

void Session::open(const QString &path, OpenOrigin origin)
{
    if (updating_ > 0) {
        pendingOpen_ = PendingOpen{path, origin};
        return;
    }
    const Update update(*this);
    openNow(path, origin);
}

void Session::openNow(const QString &path, OpenOrigin origin)
{
    openedPath_ = path;
    if (origin == OpenOrigin::CommandLine) {
        if (const std::optional<MediaKind> kind = kindForCommandLine(path))
            openByKind(*kind, path);
        return;
    }
    if (origin == OpenOrigin::Found || origin == OpenOrigin::FoundToStay)
        backToSearch_ = origin == OpenOrigin::Found;
    selectTab_ = true;
    if (const std::optional<MediaKind> kind = kindBySearchTable(path))
        openByKind(*kind, path);
}

void Session::openByKind(MediaKind kind, const QString &path)
{
    if (kind == MediaKind::Image) {
        // A picture from the search leaves the search tab in front.
        image_.open(path, selectTab_ && !backToSearch_);
        backToSearch_ = false;
    } else {
        playback_.open(Playback::playerFor(kind), path, selectTab_);
    }
}

void Session::playbackEnded()
{
    if (backToSearch_) {
        backToSearch_ = false;
        setCurrentTab(MainWindowState::kSearchTab);
    }
}

void Session::openClicked(const QString &selectedFound)
{
    const int tab = window_.currentTab;
    if (tab == MainWindowState::kSearchTab) {
        open(selectedFound, OpenOrigin::OpenButton);
    } else if (tab == mediaKindInfo(MediaKind::Image).tabIndex) {
        image_.openImage();
    } else {
        for (MediaKind kind : kAllMediaKinds) {
            if (mediaKindInfo(kind).tabIndex == tab)
                playback_.openSelected(Playback::playerFor(kind));
        }
    }
}

void Session::closeClicked()
{
    const int tab = window_.currentTab;
    if (tab == MainWindowState::kSearchTab) {
        search_.cancel();
    } else if (tab == mediaKindInfo(MediaKind::Image).tabIndex) {
        image_.closeImage();
    } else {
        for (MediaKind kind : kAllMediaKinds) {
            if (kind != MediaKind::Image && mediaKindInfo(kind).tabIndex == tab)
                playback_.stop(Playback::playerFor(kind));
        }
    }
}

void Session::chooseTabForOpenPath()
{
    if (const std::optional<MediaKind> kind = kindForCommandLine(openedPath_))
        setCurrentTab(mediaKindInfo(*kind).tabIndex);
}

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
    const ToolbarState before = window_.toolbar;
    applyToolbarState(window_.toolbar, window_.currentTab, image_.zoomAllowed(), ToolbarVariant::TabClick);
    noteChanges(window_.toolbar == before ? Tab : Tab | Toolbar);
}

QPointF Session::centredPlace(QSizeF windowTwips) const
{
    return {double(centredOffset(ports_.screen.widthTwips(), windowTwips.width())),
            double(centredOffset(ports_.screen.heightTwips(), windowTwips.height()))};
}

void Session::centreWindow()
{
    window_.left = centredOffset(ports_.screen.widthTwips(), window_.width);
    window_.top = centredOffset(ports_.screen.heightTwips(), window_.height);
    noteChanges(Geometry);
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
    if (window_.width == width)
        return;
    // Widened where it stands (a picture viewed from a list's pop-up), a
    // window near the screen's right edge ran off it, title bar buttons and all.
    if (width > window_.width)
        window_.left = leftOnScreen(window_.left, width, ports_.screen.widthTwips());
    window_.width = width;
    noteChanges(Geometry);
}

void Session::fallBackToNarrowLayout()
{
    window_.width = MainWindowState::kNarrowWidth;
    window_.narrowLayoutChecked = true;
    window_.wideLayoutChecked = false;
    noteChanges(Geometry | LayoutMarks);
}

void Session::centreWindowAcross()
{
    window_.left = centredOffset(ports_.screen.widthTwips(), window_.width);
    noteChanges(Geometry);
}

void Session::setToolbar(const ToolbarState &toolbar)
{
    if (window_.toolbar == toolbar)
        return;
    window_.toolbar = toolbar;
    noteChanges(Toolbar);
}
