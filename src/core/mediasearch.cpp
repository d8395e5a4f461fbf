#include "core/mediasearch.h"

#include "core/featurecontext.h"
#include "core/mainwindowstate.h"
#include "core/ports/messages.h"


namespace {

// How many unreadable folders the closing message names.
constexpr int kNamedUnreadable = 5;

}  // namespace

MediaSearch::MediaSearch(FeatureContext &context, int foundCapacity) : context_(context), found_(foundCapacity) {}

MediaSearch::~MediaSearch()
{
    // The program is ending: give the walk a moment to leave its folder.
    if (run_)
        run_->waitForEnd(1000);
}

void MediaSearch::findClicked(const QString &shownFolder, const QString &highlightedFolder)
{
    const int tab = context_.window().currentTab;
    if (tab == MainWindowState::kSearchTab) {
        found_.clear();
        start(state_.kind, shownFolder, highlightedFolder);
        return;
    }
    for (MediaKind kind : kAllMediaKinds) {
        if (mediaKindInfo(kind).tabIndex == tab) {
            state_.kind = kind;
            const FeatureContext::Update update(context_);
            emit changed();
            context_.setCurrentTab(MainWindowState::kSearchTab);
            return;
        }
    }
}

void MediaSearch::setKind(MediaKind kind)
{
    state_.kind = kind;
    emit changed();
}

void MediaSearch::cancel()
{
    keepSearching_ = false;
    stopRun();  // the folder list stays where the search stopped
}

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
    stopRun();
    root_ = root;
    unreadable_.clear();
    keepSearching_ = true;
    run_ = std::make_unique<SearchRun>(root, QString::fromLatin1(mediaKindInfo(kind).searchPattern), pace_);
    connect(run_.get(), &SearchRun::batch, this, &MediaSearch::take);
}

void MediaSearch::stopRun()
{
    if (run_) {
        run_->stop();
        run_.reset();
    }
}

void MediaSearch::take(const SearchRun::Batch &batch)
{
    // Closing the program, or Cancel Search reached through the shared flag.
    if (!keepSearching_) {
        stopRun();
        return;
    }
    unreadable_ += batch.unreadable;
    if (found_.addItems(batch.found) < batch.found.size()) {
        // Stop before the message: its own event loop must not take more batches.
        stopRun();
        emit folderChanged(batch.folder);
        context_.messages().show(kListFullMessage, kAppTitle, MessageIcon::None);
        return;
    }
    SearchRun *const current = run_.get();
    emit folderChanged(batch.folder);
    if (run_.get() != current)
        return;  // cancelled or started anew meanwhile
    if (batch.last)
        finish();
    else
        run_->taken();
}

void MediaSearch::finish()
{
    stopRun();
    if (unreadable_.isEmpty())
        return;
    QStringList named = unreadable_.mid(0, kNamedUnreadable);
    if (unreadable_.size() > kNamedUnreadable)
        named.append(QStringLiteral("and %1 more").arg(unreadable_.size() - kNamedUnreadable));
    context_.messages().show(QStringLiteral("Some folders could not be read, and the search went on without them:\n\n%1")
                                .arg(named.join(QLatin1Char('\n'))),
                            kAppTitle, MessageIcon::Warning);
}

void MediaSearch::foundClicked(const QString &entry)
{
    state_.foundTip = entry;
    emit changed();
}

void MediaSearch::foundDoubleClicked(const QString &entry) { openFound(entry, !context_.window().narrowLayoutChecked); }

void MediaSearch::foundEnterPressed(const QString &entry) { openFound(entry, true); }

void MediaSearch::openFound(const QString &entry, bool backToSearch)
{
    const FeatureContext::Update update(context_);  // the file opens once the search is done here
    context_.open(entry, backToSearch ? OpenOrigin::Found : OpenOrigin::FoundToStay);
}
