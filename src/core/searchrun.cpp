#include "core/searchrun.h"

#include <QElapsedTimer>
#include <QMetaObject>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <utility>
#include <thread>

namespace {

// A batch closes after this much walking: the found list grows about sixteen
// times a second, still a steady fill to the eye. Each batch costs the window
// a layout and a repaint of its lists, and the display server a frame; at
// thirty a second, on two cores, that took a third more time from the walk.
constexpr int kBatchMs = 60;
// Batches the walk may run ahead of the receiver: one being shown, one being walked.
constexpr int kAhead = 2;

// The one thread all searches walk on, so that presses of Find in a burst
// never pile up threads: the walks run in turn, and a run stopped before its
// turn (a newer search took its place) ends as soon as it starts, without
// reading a folder. The thread ends when no walk is left and is started
// again by the next; nobody waits for it but the program's exit, for a moment.
class WalkThread {
public:
    static WalkThread &instance()
    {
        // Never deleted: a walk still leaving its folder at exit may use it.
        static WalkThread *const thread = new WalkThread;
        return *thread;
    }

    void post(const void *owner, std::function<void()> walk)
    {
        std::lock_guard lock(mutex_);
        waiting_.push_back({owner, std::move(walk)});
        if (!running_) {
            running_ = true;
            std::thread([this] { run(); }).detach();
        }
    }

    // Waits, at most `ms`, until the walk posted by `owner` is neither
    // waiting nor running.
    void waitForEnd(const void *owner, int ms)
    {
        std::unique_lock lock(mutex_);
        ended_.wait_for(lock, std::chrono::milliseconds(ms), [&] {
            return current_ != owner
                   && std::none_of(waiting_.begin(), waiting_.end(), [&](const Walk &w) { return w.owner == owner; });
        });
    }

private:
    struct Walk {
        const void *owner;
        std::function<void()> run;
    };

    void run()
    {
        std::unique_lock lock(mutex_);
        while (!waiting_.empty()) {
            Walk walk = std::move(waiting_.front());
            waiting_.pop_front();
            current_ = walk.owner;
            lock.unlock();
            walk.run();
            walk.run = nullptr;  // lets go of the run's shared state off the lock
            lock.lock();
            current_ = nullptr;
            ended_.notify_all();
        }
        running_ = false;
        ended_.notify_all();
    }

    std::mutex mutex_;
    std::condition_variable ended_;
    std::deque<Walk> waiting_;
    const void *current_ = nullptr;
    bool running_ = false;
};

}  // namespace

SearchRun::SearchRun(const QString &root, const QString &patterns, Pace pace, QObject *parent)
    : QObject(parent), shared_(std::make_shared<Shared>())
{
    const bool lockstep = pace == Pace::Lockstep;
    shared_->credits.release(lockstep ? 1 : kAhead);
    shared_->deliver = [this](const Batch &b) { emit batch(b); };
    WalkThread::instance().post(shared_.get(), [root, patterns, shared = shared_, lockstep] {
        SearchWalk walk(root, patterns);
        while (!walk.done()) {
            shared->credits.acquire();
            if (shared->stopped)
                return;
            SearchWalk::Step steps;
            QElapsedTimer clock;
            clock.start();
            do {
                walk.step(steps);
            } while (!lockstep && !walk.done() && !shared->stopped && !clock.hasExpired(kBatchMs));
            Batch b;
            b.folder = walk.folder();
            b.found = std::move(steps.found);
            b.unreadable = std::move(steps.unreadable);
            b.last = walk.done();
            if (shared->stopped)
                return;
            QMetaObject::invokeMethod(
                shared->mailbox.get(),
                [shared, b = std::move(b)] {
                    if (shared->deliver)
                        shared->deliver(b);
                },
                Qt::QueuedConnection);
        }
    });
}

SearchRun::~SearchRun()
{
    shared_->deliver = nullptr;
    stop();
}

void SearchRun::waitForEnd(int ms)
{
    stop();
    WalkThread::instance().waitForEnd(shared_.get(), ms);
}

void SearchRun::taken() { shared_->credits.release(); }

void SearchRun::stop()
{
    shared_->stopped = true;
    shared_->credits.release();  // a walk waiting for room wakes and ends
}
