#pragma once

#include "core/listboxmodel.h"
#include "core/mediakind.h"
#include "core/searchrun.h"

#include <QObject>
#include <QStringList>
#include <memory>

class FeatureContext;

// The search tab's routines: the find button, the start routines, and
// opening what was found. A search walks the tree on a thread of its own; the
// found list grows by batches in the walk's order, the folder list follows
// the walk, and "Cancel Search" ends the walk before its next folder. The
// window never waits on the walk.
class MediaSearch : public QObject {
    Q_OBJECT
public:
    // The kind chosen under "Search For", and the found list's tool tip.
    struct State {
        MediaKind kind = MediaKind::Image;
        QString foundTip;
    };

    static constexpr int kFoundCapacity = 32767;
    static inline const QString kListFullMessage = QStringLiteral("You've filled the list box. Abandoning search...");

    explicit MediaSearch(FeatureContext &context, int foundCapacity = kFoundCapacity);
    ~MediaSearch() override;

    const State &state() const { return state_; }
    ListBoxModel &found() { return found_; }
    bool running() const { return run_ != nullptr; }
    // One folder a batch, the walk waiting for each to be handled: every
    // batch's effects can be seen one at a time.
    void setLockstep(bool lockstep) { pace_ = lockstep ? SearchRun::Pace::Lockstep : SearchRun::Pace::Batched; }

    // The toolbar's find button, given the folder list's shown and
    // highlighted folders.
    void findClicked(const QString &shownFolder, const QString &highlightedFolder);
    // An option of "Search For" chosen.
    void setKind(MediaKind kind);

    // "Cancel Search": the search stops before its next folder.
    void cancel();
    // The program is ending: a running search stops at its next batch.
    void stopBeforeNextFolder() { keepSearching_ = false; }

    // The found list: a click shows the entry as its tool tip; a double click
    // or Enter opens it in the tab of its kind.
    void foundClicked(const QString &entry);
    void foundDoubleClicked(const QString &entry);
    void foundEnterPressed(const QString &entry);

signals:
    void changed();
    // The folder list should show this folder: it follows a running search.
    void folderChanged(const QString &folder);

private:
    void start(MediaKind kind, const QString &shownFolder, const QString &highlightedFolder);
    void startSearch(MediaKind kind, const QString &root);
    void take(const SearchRun::Batch &batch);
    void stopRun();
    void finish();
    void openFound(const QString &entry, bool backToSearch);

    FeatureContext &context_;
    State state_;
    ListBoxModel found_;
    std::unique_ptr<SearchRun> run_;
    SearchRun::Pace pace_ = SearchRun::Pace::Batched;
    QString root_;  // where the search started
    bool keepSearching_ = false;
    QStringList unreadable_;
};
