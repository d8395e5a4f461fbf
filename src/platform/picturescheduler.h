#pragma once

#include "ui/ports/picturequeue.h"

#include <QObject>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// The threads pictures are decoded on, shared by the picture views' queues:
// one for each core, two at most. Loading stays a pure function of the
// request (PictureLoader::load) run on these threads; the rules below only
// choose which requests run, which stop and where their results go.
//
// Newest first: a queue's newest request starts at once on a free thread.
// A decode a newer request overtook is stopped at once (between scanline
// groups), unless it is nearly done, or unless its queue has shown nothing
// new for a quarter of a decode while requests keep coming (keys held down in a
// list): then the one furthest along may finish, so that pictures keep coming
// while the newest decodes beside it; and once such a picture is shown, the
// newest decode under way is the next to finish, as soon as it is overtaken. What comes back is shown only when it
// is newer than what its queue shows already.
//
// One decode for one picture: a request for a picture that another queue
// decodes, or is about to, at a size covering this one is served from that
// decode, scaled; a request at a larger size takes over a smaller decode of
// the same picture that is not nearly done, and serves it in turn.
class PictureWorkers {
public:
    // threads: 0 for one per core, two at most.
    explicit PictureWorkers(const PictureLoader &loader, int threads = 0);
    ~PictureWorkers();
    PictureWorkers(const PictureWorkers &) = delete;
    PictureWorkers &operator=(const PictureWorkers &) = delete;

    int threadCount() const { return int(threads_.size()); }

    // Nearly done: this much of the decode is behind it.
    static constexpr double kNearlyDone = 0.75;
    // A queue that has waited this fraction of a recent decode for a new
    // picture while requests keep coming lets the decode furthest along finish.
    static constexpr int kStarvingDivisor = 4;
    // What a decode is taken to last before one was timed.
    static constexpr int kFirstDecodeMs = 300;

private:
    friend class PictureScheduler;
    struct Queue;
    struct Job;
    struct Rider;

    void work();
    void run(const std::shared_ptr<Job> &job);
    void request(const std::shared_ptr<Queue> &queue, const PictureRequest &request);
    void cancel(const std::shared_ptr<Queue> &queue);
    void forget(const std::shared_ptr<Queue> &queue);
    // With the lock held.
    void dropWaiting(const std::shared_ptr<Queue> &queue);
    double progressOf(const Job &job) const;
    static std::shared_ptr<Job> jobFor(const Rider &request);
    void stop(const std::shared_ptr<Job> &job);
    void deliver(const std::shared_ptr<Queue> &queue, quint64 ticket, const PictureRequest &request,
                 const Picture &picture);

    const PictureLoader &loader_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::vector<std::shared_ptr<Job>> waiting_;
    std::vector<std::shared_ptr<Job>> running_;
    bool ending_ = false;
    std::vector<std::thread> threads_;
};

// One picture view's queue over the shared workers: the newest request wins,
// a superseded decode stops, results come back on the thread that made it.
class PictureScheduler : public QObject, public PictureQueue {
    Q_OBJECT
public:
    // On workers of its own (tests, a lone view).
    explicit PictureScheduler(const PictureLoader &loader, QObject *parent = nullptr);
    explicit PictureScheduler(std::shared_ptr<PictureWorkers> workers, QObject *parent = nullptr);
    ~PictureScheduler() override;

    void request(const PictureRequest &request) override;
    // Forgets what is pending: nothing more is delivered until the next request.
    void cancel() override;

signals:
    // A stand-in (Picture::standIn) may come first; the picture itself follows.
    void loaded(const PictureRequest &request, const Picture &picture);

private:
    std::shared_ptr<PictureWorkers> workers_;
    std::shared_ptr<PictureWorkers::Queue> queue_;
};

// The picture views' queues: a PictureScheduler each, over one set of workers.
class PictureSchedulers : public PictureQueues {
public:
    explicit PictureSchedulers(const PictureLoader &loader) : workers_(std::make_shared<PictureWorkers>(loader)) {}
    std::unique_ptr<PictureQueue> make(Loaded loaded) const override;

private:
    std::shared_ptr<PictureWorkers> workers_;
};
