#include "core/mediasearch.h"

#include "core/session.h"
#include "platform/messages.h"

#include <QElapsedTimer>

namespace {

// How many unreadable folders the closing message names.
constexpr int kNamedUnreadable = 5;

}  // namespace

MediaSearch::MediaSearch(Session &session, int foundCapacity) : s_(session), found_(foundCapacity)
{
    timer_.setInterval(0);
    connect(&timer_, &QTimer::timeout, this, &MediaSearch::runSlice);
}

void MediaSearch::findClicked(const QString &shownFolder, const QString &highlightedFolder)
{
    const int tab = s_.window_.currentTab;
    if (tab == MainWindowState::kSearchTab) {
        found_.clear();
        switch (s_.window_.searchKind) {
        case MediaKind::Image: Searchimg(shownFolder, highlightedFolder); break;
        case MediaKind::Music: searchmus(shownFolder, highlightedFolder); break;
        case MediaKind::Sound: searchsnd(shownFolder, highlightedFolder); break;
        case MediaKind::Video: searchmci(shownFolder, highlightedFolder); break;
        }
        return;
    }
    for (MediaKind kind : kAllMediaKinds) {
        if (mediaKindInfo(kind).tabIndex == tab) {
            s_.window_.searchKind = kind;
            s_.setCurrentTab(MainWindowState::kSearchTab);
            return;
        }
    }
}

void MediaSearch::setKind(MediaKind kind) { s_.window_.searchKind = kind; }

void MediaSearch::Searchimg(const QString &shown, const QString &highlighted) { start(MediaKind::Image, shown, highlighted); }
void MediaSearch::searchmus(const QString &shown, const QString &highlighted) { start(MediaKind::Music, shown, highlighted); }
void MediaSearch::searchsnd(const QString &shown, const QString &highlighted) { start(MediaKind::Sound, shown, highlighted); }
void MediaSearch::searchmci(const QString &shown, const QString &highlighted) { start(MediaKind::Video, shown, highlighted); }

void MediaSearch::cancel() { s_.state_.keepSearching = false; }

void MediaSearch::start(MediaKind kind, const QString &shownFolder, const QString &highlightedFolder)
{
    // While a search runs the folder list follows the walk, so what it shows
    // is not the user's choice: a new search starts again where the running
    // one started.
    if (running()) {
        startSearch(kind, root_);
        return;
    }
    // A folder clicked once but not opened: this press opens it, the next searches.
    if (!highlightedFolder.isEmpty() && highlightedFolder != shownFolder) {
        emit folderChanged(highlightedFolder);
        return;
    }
    startSearch(kind, shownFolder);
}

void MediaSearch::startSearch(MediaKind kind, const QString &root)
{
    walk_ = SearchWalk(root, QString::fromLatin1(mediaKindInfo(kind).searchPattern));
    root_ = root;
    folder_ = root;
    unreadable_.clear();
    s_.state_.keepSearching = true;
    timer_.start();
}

void MediaSearch::runSlice()
{
    if (!s_.state_.keepSearching) {
        timer_.stop();  // cancelled: the folder list stays where the search stopped
        return;
    }
    QElapsedTimer clock;
    clock.start();
    do {
        if (searchdir())
            return;
    } while (!walk_.done() && sliceMs_ > 0 && !clock.hasExpired(sliceMs_));
    emit folderChanged(folder_);
    if (walk_.done())
        finish();
}

bool MediaSearch::searchdir()
{
    const SearchWalk::Step step = walk_.step();
    unreadable_ += step.unreadable;
    folder_ = step.folder;
    if (found_.addItems(step.found) == step.found.size())
        return false;
    // Stop before the message: its own event loop must not run more slices.
    timer_.stop();
    emit folderChanged(folder_);
    s_.ports_.messages.show(kListFullMessage, Session::kAppTitle, MessageIcon::None);
    return true;
}

void MediaSearch::finish()
{
    timer_.stop();
    if (unreadable_.isEmpty())
        return;
    QStringList named = unreadable_.mid(0, kNamedUnreadable);
    if (unreadable_.size() > kNamedUnreadable)
        named.append(QStringLiteral("and %1 more").arg(unreadable_.size() - kNamedUnreadable));
    s_.ports_.messages.show(QStringLiteral("Some folders could not be read, and the search went on without them:\n\n%1")
                                .arg(named.join(QLatin1Char('\n'))),
                            Session::kAppTitle, MessageIcon::Warning);
}

void MediaSearch::foundClicked(const QString &entry)
{
    s_.window_.foundTip = entry;
    emit s_.windowChanged();
}

void MediaSearch::foundDblClicked(const QString &entry) { openFound(entry, !s_.window_.lrmChecked); }

void MediaSearch::foundKeyPress(int characterCode, const QString &entry)
{
    if (characterCode == 13)
        openFound(entry, true);
}

void MediaSearch::openFound(const QString &entry, bool backToSearch)
{
    s_.state_.backToSearch = backToSearch;
    s_.state_.selectKindTab = 1;
    s_.state_.openPath = entry;
    s_.LoadFileSearch();
}
