#pragma once

#include "core/searchwalk.h"

#include <QObject>
#include <QSemaphore>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>

// One search's walk, off the thread that starts it. The runs walk in turn on
// one shared thread: a run starts once the walks before it have ended or been
// stopped (stop() ends a walk before its next folder; a run stopped before
// its turn reads no folder at all). What the
// walk finds comes back to the thread that started it in batches, each at
// most a few tens of milliseconds of walking, in the walk's order. The walk
// runs at most a couple of batches ahead of the receiver, which says when it
// has taken one (taken()); in lockstep it walks one folder and waits.
class SearchRun : public QObject {
    Q_OBJECT
public:
    struct Batch {
        QString folder;          // where the walk stands after it
        QStringList found;
        QStringList unreadable;
        bool last = false;       // the walk is done
    };
    enum class Pace { Batched, Lockstep };

    SearchRun(const QString &root, const QString &patterns, Pace pace, QObject *parent = nullptr);
    // Stops the walk; the thread walks the next run, or ends, by itself.
    ~SearchRun() override;
    // Waits, at most `ms`, for the walk to end: for the program's exit.
    void waitForEnd(int ms);

    // The receiver has handled a batch: the walk may go on.
    void taken();
    // No more batches: the walk ends before its next folder.
    void stop();

signals:
    void batch(const SearchRun::Batch &batch);

private:
    // What the walk and the run share. The walk may outlive the run (a new
    // search replaces it at once), so the run's end only clears
    // `deliver`; both are touched on the run's thread alone.
    struct Shared {
        std::atomic_bool stopped{false};
        QSemaphore credits;
        std::function<void(const Batch &)> deliver;
        // Lives on the run's thread to receive the walk's queued batches;
        // deleted there (deleteLater) by whichever side lets go last.
        std::unique_ptr<QObject, void (*)(QObject *)> mailbox{new QObject, [](QObject *o) { o->deleteLater(); }};
    };
    std::shared_ptr<Shared> shared_;
};
