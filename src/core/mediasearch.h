#pragma once

#include "core/listboxmodel.h"
#include "core/mediakind.h"
#include "core/searchwalk.h"

#include <QObject>
#include <QStringList>
#include <QTimer>

class Session;

// The search tab's routines: the find button, the start routines, the
// folder steps, and opening what was found. A search runs on the
// user-interface thread in slices of a few milliseconds, each a run of folder
// steps; between slices the window repaints, the found list shows what has
// been found, and "Cancel Search" is handled.
class MediaSearch : public QObject {
    Q_OBJECT
public:
    static constexpr int kFoundCapacity = 32767;
    static constexpr int kSliceMs = 8;
    static inline const QString kListFullMessage = QStringLiteral("You've filled the list box. Abandoning search...");

    explicit MediaSearch(Session &session, int foundCapacity = kFoundCapacity);

    ListBoxModel &found() { return found_; }
    bool running() const { return timer_.isActive(); }
    // How long a slice may run; 0: one folder a slice.
    void setSliceMs(int ms) { sliceMs_ = ms; }

    // The toolbar's find button, given the folder list's shown and
    // highlighted folders.
    void findClicked(const QString &shownFolder, const QString &highlightedFolder);
    // An option of "Search For" chosen.
    void setKind(MediaKind kind);

    // The start routines, one a kind, from the folder list's folders.
    void Searchimg(const QString &shownFolder, const QString &highlightedFolder);
    void searchmus(const QString &shownFolder, const QString &highlightedFolder);
    void searchsnd(const QString &shownFolder, const QString &highlightedFolder);
    void searchmci(const QString &shownFolder, const QString &highlightedFolder);
    // "Cancel Search": the search stops before its next folder.
    void cancel();

    // The found list: a click shows the entry as its tool tip; a double click
    // or Enter opens it in the tab of its kind.
    void foundClicked(const QString &entry);
    void foundDblClicked(const QString &entry);
    void foundKeyPress(int characterCode, const QString &entry);

signals:
    // The folder list should show this folder: it follows a running search.
    void folderChanged(const QString &folder);

private:
    void start(MediaKind kind, const QString &shownFolder, const QString &highlightedFolder);
    void startSearch(MediaKind kind, const QString &root);
    void runSlice();
    // One folder step; true when the search is abandoned.
    bool searchdir();
    void finish();
    void openFound(const QString &entry, bool backToSearch);

    Session &s_;
    ListBoxModel found_;
    SearchWalk walk_;
    QString root_;    // where the search started
    QString folder_;  // where the walk stands
    QStringList unreadable_;
    QTimer timer_;
    int sliceMs_ = kSliceMs;
};
