#include "core/backgroundlisting.h"

#include <QMetaObject>
#include <QRunnable>
#include <QThreadPool>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <vector>
#include <mutex>

struct BackgroundListing::Shared {
    std::atomic<quint64> newest{0};
    std::mutex lock;
    BackgroundListing *receiver = nullptr;  // cleared, under the lock, when the listing goes
};

namespace {

// Two workers, so that a folder list and its file list are read side by side.
// The pool is never destroyed: the program's exit must not wait for a folder
// still being read.
QThreadPool &workers()
{
    static QThreadPool *pool = [] {
        auto *p = new QThreadPool;
        p->setMaxThreadCount(2);
        return p;
    }();
    return *pool;
}

// The folder read ahead at start, given up once any list asks for another:
// the person has moved on, and the workers are theirs.
struct ReadAhead {
    std::mutex lock;
    QString folder;
    std::atomic<bool> wanted{false};
    // The window has shown (see windowHasShown).
    bool shown = false;
    std::condition_variable showing;
};

// The lists that showed names an earlier run kept, waiting to ask again for
// their folder once the read-ahead has read it: a request queued at once
// would wait for that reading on a worker, and the other lists' requests
// queued behind it with it (at 200,000 names a list stayed empty until the
// reading). With no read-ahead under way, they ask at once.
struct KeptConfirms {
    std::mutex lock;
    bool readingAhead = false;
    std::vector<std::function<void()>> waiting;
};

KeptConfirms &keptConfirms()
{
    static KeptConfirms k;
    return k;
}

void confirmWhenReadAhead(std::function<void()> ask)
{
    KeptConfirms &k = keptConfirms();
    {
        const std::lock_guard<std::mutex> hold(k.lock);
        if (k.readingAhead) {
            k.waiting.push_back(std::move(ask));
            return;
        }
    }
    ask();
}

void readAheadEnded()
{
    KeptConfirms &k = keptConfirms();
    std::vector<std::function<void()>> waiting;
    {
        const std::lock_guard<std::mutex> hold(k.lock);
        k.readingAhead = false;
        waiting.swap(k.waiting);
    }
    for (const std::function<void()> &ask : waiting)
        ask();
}

// A folder whose lists show the names an earlier run kept is read again to
// confirm them once the window has shown, not beside its start: on two
// cores the reading took the time the window's first frame waited for. Not
// told, it reads after ten seconds; given up, at once.
void waitForTheWindow(ReadAhead &state)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    std::unique_lock<std::mutex> hold(state.lock);
    while (!state.shown && state.wanted && std::chrono::steady_clock::now() < until)
        state.showing.wait_for(hold, std::chrono::milliseconds(20));
}

ReadAhead &readAheadState()
{
    static ReadAhead r;
    return r;
}

}  // namespace

BackgroundListing::BackgroundListing(QObject *parent) : QObject(parent), shared_(std::make_shared<Shared>())
{
    shared_->receiver = this;
}

BackgroundListing::~BackgroundListing()
{
    const std::lock_guard<std::mutex> hold(shared_->lock);
    shared_->receiver = nullptr;
    ++shared_->newest;
}

void BackgroundListing::readAhead(const QString &folder, const QList<PatternList> &filePatterns,
                                  const QString &keptFile)
{
    ReadAhead &ahead = readAheadState();
    {
        const std::lock_guard<std::mutex> hold(ahead.lock);
        ahead.folder = folder;
        ahead.wanted = true;
        ahead.shown = false;  // this read-ahead's window has yet to show
    }
    {
        const std::lock_guard<std::mutex> hold(keptConfirms().lock);
        keptConfirms().readingAhead = true;
    }
    workers().start(QRunnable::create([folder, filePatterns, keptFile] {
        ReadAhead &state = readAheadState();
        if (state.wanted)
            readAheadShared(
                folder, filePatterns, keptFile, [&state] { return !state.wanted; },
                [&state] { waitForTheWindow(state); });
        readAheadEnded();
    }));
}

void BackgroundListing::windowHasShown()
{
    ReadAhead &ahead = readAheadState();
    {
        const std::lock_guard<std::mutex> hold(ahead.lock);
        ahead.shown = true;
    }
    ahead.showing.notify_all();
}

bool BackgroundListing::waitForIdle(int ms) { return workers().waitForDone(ms); }

void BackgroundListing::cancel()
{
    ++shared_->newest;
    busy_ = false;
}

void BackgroundListing::read(const QString &folder, const PatternList &patterns, ListWhat what)
{
    ReadAhead &ahead = readAheadState();
    if (ahead.wanted) {
        const std::lock_guard<std::mutex> hold(ahead.lock);
        if (folder != ahead.folder)
            ahead.wanted = false;
    }
    const quint64 generation = ++shared_->newest;
    busy_ = true;
    // Made already (read ahead at start, or for another list): shown now, in
    // the list's first frame; one made of an earlier run's entries is asked
    // for again, as the folder is now, on a worker.
    if (const std::optional<DirectoryListing> made = madeListing(folder, patterns, what, ListingCache::SharedOrKept)) {
        if (!made->kept)
            busy_ = false;
        emit listed(folder, *made);
        if (!made->kept || shared_->newest != generation)
            return;  // done, or the list asked for another folder as it showed this one
        askAgainOnceRead(shared_, generation, folder, patterns, what);
        return;
    }
    workers().start(QRunnable::create([shared = shared_, generation, folder, patterns, what] {
        deliver(shared, generation, folder, patterns, what, ListingCache::SharedOrKept);
    }));
}

void BackgroundListing::askAgainOnceRead(const std::shared_ptr<Shared> &shared, quint64 generation,
                                         const QString &folder, const PatternList &patterns, ListWhat what)
{
    confirmWhenReadAhead([shared, generation, folder, patterns, what] {
        if (shared->newest != generation)
            return;  // the list has asked for something else since
        workers().start(QRunnable::create([shared, generation, folder, patterns, what] {
            deliver(shared, generation, folder, patterns, what, ListingCache::Shared);
        }));
    });
}

void BackgroundListing::deliver(const std::shared_ptr<Shared> &shared, quint64 generation, const QString &folder,
                                const PatternList &patterns, ListWhat what, ListingCache cacheUse)
{
    if (shared->newest != generation)
        return;  // overtaken before it began
    // A large folder is given up as soon as a newer request comes: the
    // folder list follows a search from folder to folder.
    const DirectoryListing listing = listDirectory(folder, patterns, what, cacheUse,
                                                   [&shared, generation] { return shared->newest != generation; });
    const std::lock_guard<std::mutex> hold(shared->lock);
    if (!shared->receiver || shared->newest != generation)
        return;
    if (listing.kept) {
        // Shown at once, and asked for again once the folder is read: queued
        // behind the other lists' requests, which the earlier run's entries
        // answer too.
        askAgainOnceRead(shared, generation, folder, patterns, what);
    }
    // Posted to the receiver: if it goes first, the call goes with it.
    BackgroundListing *receiver = shared->receiver;
    const bool last = !listing.kept;
    QMetaObject::invokeMethod(
        receiver,
        [receiver, generation, folder, listing, last] {
            if (receiver->shared_->newest != generation)
                return;  // overtaken on the way
            if (last)
                receiver->busy_ = false;
            emit receiver->listed(folder, listing);
        },
        Qt::QueuedConnection);
}
