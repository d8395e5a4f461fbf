#pragma once

#include "fs/directorylisting.h"

#include <QObject>
#include <QString>
#include <memory>

// Reads folders for one list on a worker thread, so that a folder of a
// hundred thousand names never holds up the window. The newest request wins:
// an older one still waiting is skipped, and one that finishes after a newer
// request was made is dropped.
class BackgroundListing : public QObject {
    Q_OBJECT
public:
    explicit BackgroundListing(QObject *parent = nullptr);
    // Listings still on their way are dropped.
    ~BackgroundListing() override;

    // Lists `folder`; listed() follows on this object's thread unless a newer
    // read() or a cancel() comes first (twice when an earlier run's entries
    // answer first: see readAhead). A listing made already comes at once,
    // before read() returns.
    void read(const QString &folder, const PatternList &patterns, ListWhat what);
    void cancel();
    // A read is on its way.
    bool busy() const { return busy_; }
    // Reads `folder` on a worker now, for lists that will ask for it soon:
    // its subfolders and, for each of `filePatterns`, its matching files,
    // sorted (see readAheadShared: a large folder's entries kept in
    // `keptFile` by an earlier run answer them while it is read, and listed()
    // then comes twice, with those and with the folder as it is). Nothing is
    // delivered; the lists' own reads find it made, and show it at once. The
    // program calls it first thing, so the start-up folder is read while the
    // window system starts.
    static void readAhead(const QString &folder, const QList<PatternList> &filePatterns, const QString &keptFile);
    // The window has shown: the start folder, shown from an earlier run's
    // entries, is read now to confirm them (see readAhead; not told, the
    // read-ahead reads it ten seconds after those entries were read).
    static void windowHasShown();
    // Waits, at most `ms`, until no folder is being read for any list; what
    // was read is still delivered through the event loop. For tests.
    static bool waitForIdle(int ms);

signals:
    void listed(const QString &folder, const DirectoryListing &listing);

private:
    struct Shared;
    static void deliver(const std::shared_ptr<Shared> &shared, quint64 generation, const QString &folder,
                        const PatternList &patterns, ListWhat what, ListingCache cacheUse);
    // Asks for the folder again, as it is, once the start folder's read-ahead has read it.
    static void askAgainOnceRead(const std::shared_ptr<Shared> &shared, quint64 generation, const QString &folder,
                                 const PatternList &patterns, ListWhat what);
    std::shared_ptr<Shared> shared_;
    bool busy_ = false;
};
