#include "core/searchrun.h"

#include <QElapsedTimer>
#include <QMetaObject>
#include <QThread>

namespace {

// A batch closes after this much walking: the found list grows about sixteen
// times a second, still a steady fill to the eye. Each batch costs the window
// a layout and a repaint of its lists, and the display server a frame; at
// thirty a second, on two cores, that took a third more time from the walk.
constexpr int kBatchMs = 60;
// Batches the walk may run ahead of the receiver: one being shown, one being walked.
constexpr int kAhead = 2;

}  // namespace

SearchRun::SearchRun(const QString &root, const QString &patterns, Pace pace, QObject *parent)
    : QObject(parent), shared_(std::make_shared<Shared>())
{
    const bool lockstep = pace == Pace::Lockstep;
    shared_->credits.release(lockstep ? 1 : kAhead);
    shared_->deliver = [this](const Batch &b) { emit batch(b); };
    thread_ = QThread::create([walk = SearchWalk(root, patterns), shared = shared_, lockstep]() mutable {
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
    connect(thread_, &QThread::finished, thread_, &QObject::deleteLater);
    thread_->start();
}

SearchRun::~SearchRun()
{
    shared_->deliver = nullptr;
    stop();
}

void SearchRun::waitForEnd(int ms)
{
    stop();
    if (thread_)
        thread_->wait(ms);
}

void SearchRun::taken() { shared_->credits.release(); }

void SearchRun::stop()
{
    shared_->stopped = true;
    shared_->credits.release();  // a walk waiting for room wakes and ends
}
