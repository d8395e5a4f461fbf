#include "platform/picturescheduler.h"

#include <QElapsedTimer>
#include <QThread>
#include <algorithm>
#include <atomic>

// A picture view's queue as the workers see it.
struct PictureWorkers::Queue {
    // Under the workers' lock: the scheduler results go to (none once it is
    // gone), its newest request, how long its decodes take lately, and since
    // when requests have come without a new picture shown.
    PictureScheduler *owner = nullptr;
    quint64 newest = 0;
    qint64 typicalMs = 0;
    QElapsedTimer waitingSince;
    // A picture older than the newest request was shown last: requests
    // keep coming faster than pictures are decoded.
    bool keysMoving = false;
    // Nothing at or below it is delivered.
    std::atomic<quint64> cancelled = 0;
    // On the owner's thread only: the newest request shown, and whether what
    // shows is the picture itself or a stand-in.
    quint64 shownTicket = 0;
    bool shownFinal = true;
};

// A request served by another queue's decode of the same picture.
struct PictureWorkers::Rider {
    std::shared_ptr<Queue> queue;
    quint64 ticket = 0;
    PictureRequest request;
};

struct PictureWorkers::Job {
    std::shared_ptr<Queue> queue;
    quint64 ticket = 0;
    PictureRequest request;
    std::atomic<bool> stopped = false;
    std::atomic<int> permille = -1;  // as the decoder tells it; -1: it does not
    QElapsedTimer started;           // under the lock, like riders
    std::vector<Rider> riders;
};

namespace {

// Whether a picture decoded for `big` serves `small` as well, scaled down.
bool covers(const QSize &big, const QSize &small)
{
    if (big.isEmpty())
        return true;  // the natural size
    return !small.isEmpty() && big.width() >= small.width() && big.height() >= small.height();
}

int threadsFor(int asked)
{
    if (asked > 0)
        return asked;
    return std::clamp(QThread::idealThreadCount(), 1, 2);
}

}  // namespace

PictureWorkers::PictureWorkers(const PictureLoader &loader, int threads) : loader_(loader)
{
    const int count = threadsFor(threads);
    for (int i = 0; i < count; ++i)
        threads_.emplace_back([this] { work(); });
}

PictureWorkers::~PictureWorkers()
{
    {
        const std::lock_guard lock(mutex_);
        ending_ = true;
        waiting_.clear();
        for (const auto &job : running_)
            job->stopped = true;
    }
    wake_.notify_all();
    for (std::thread &thread : threads_)
        thread.join();
}

// Each worker thread begins here, before its first decode, and then runs
// decodes until the workers end.
void PictureWorkers::work()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return ending_ || !waiting_.empty(); });
        if (ending_)
            return;
        const std::shared_ptr<Job> job = waiting_.front();
        waiting_.erase(waiting_.begin());
        job->started.start();
        running_.push_back(job);
        lock.unlock();
        run(job);
        lock.lock();
    }
}

void PictureWorkers::run(const std::shared_ptr<Job> &job)
{
    PictureRequest request = job->request;
    Job *self = job.get();  // the job outlives the decode
    request.superseded = [self] { return self->stopped.load(std::memory_order_relaxed); };
    request.progress = [self](double done) { self->permille.store(int(std::clamp(done, 0.0, 1.0) * 1000)); };
    request.standIn = [this, self](const Picture &standIn) {
        Picture shown = standIn;
        shown.standIn = true;
        const std::lock_guard lock(mutex_);
        if (!self->stopped)
            deliver(self->queue, self->ticket, self->request, shown);
    };
    Picture picture = loader_.load(request);
    picture.standIn = false;

    std::vector<Rider> riders;
    {
        const std::lock_guard lock(mutex_);
        const bool stopped = job->stopped;
        if (picture.ok && !stopped) {
            const qint64 took = job->started.elapsed();
            qint64 &typical = job->queue->typicalMs;
            typical = typical == 0 ? took : (3 * typical + took) / 4;
        }
        // A picture that came is shown if nothing newer shows yet; a failure
        // matters only for the newest request, and a stopped decode's not at
        // all (a newer request, or a larger decode, stands in).
        if (picture.ok || (!stopped && job->ticket == job->queue->newest))
            deliver(job->queue, job->ticket, job->request, picture);
        riders = std::move(job->riders);
        job->riders.clear();
        running_.erase(std::find(running_.begin(), running_.end(), job));
    }

    // The requests this decode served: the picture scaled to each (after the
    // larger one is delivered), or, when it failed or moves, a decode of their own.
    for (Rider &rider : riders) {
        const bool serves = picture.ok && !picture.animation && !picture.image.isNull()
                            && (rider.request.targetPixels.isEmpty()
                                    ? job->request.targetPixels.isEmpty()
                                    : picture.image.width() >= rider.request.targetPixels.width()
                                          && picture.image.height() >= rider.request.targetPixels.height());
        Picture derived;
        if (serves) {
            derived = picture;
            const QSize target = rider.request.targetPixels;
            if (!target.isEmpty() && target != picture.image.size())
                derived.image = picture.image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        }
        const std::lock_guard lock(mutex_);
        if (rider.ticket != rider.queue->newest || !rider.queue->owner)
            continue;
        if (serves) {
            deliver(rider.queue, rider.ticket, rider.request, derived);
        } else if (!ending_) {
            waiting_.insert(waiting_.begin(), jobFor(rider));
            wake_.notify_one();
        }
    }
}

std::shared_ptr<PictureWorkers::Job> PictureWorkers::jobFor(const Rider &request)
{
    auto job = std::make_shared<Job>();
    job->queue = request.queue;
    job->ticket = request.ticket;
    job->request = request.request;
    return job;
}

double PictureWorkers::progressOf(const Job &job) const
{
    const int told = job.permille.load();
    if (told >= 0)
        return told / 1000.0;
    // Without word from the decoder: how long it has run against how long
    // this queue's decodes take lately.
    const qint64 typical = job.queue->typicalMs;
    if (typical <= 0 || !job.started.isValid())
        return 0;
    return std::min(1.0, double(job.started.elapsed()) / double(typical));
}

void PictureWorkers::stop(const std::shared_ptr<Job> &job) { job->stopped = true; }

void PictureWorkers::request(const std::shared_ptr<Queue> &queue, const PictureRequest &request)
{
    const std::lock_guard lock(mutex_);
    const quint64 ticket = ++queue->newest;
    if (!queue->waitingSince.isValid())
        queue->waitingSince.start();

    // This queue's older requests: those not started are passed over...
    dropWaiting(queue);
    // ...and those under way stop, but for the one furthest along when it is
    // nearly done, or when this queue has waited a quarter of a decode for a new
    // picture while requests keep coming: that one finishes, and is shown.
    const qint64 typical = queue->typicalMs;
    const qint64 expected = typical > 0 ? typical : kFirstDecodeMs;  // before any decode was timed
    // Once one has been shown that way, the next is kept as soon as it is
    // overtaken: one finishes after the other while the keys move.
    const bool starving = queue->keysMoving || queue->waitingSince.elapsed() >= expected / kStarvingDivisor;
    std::shared_ptr<Job> finisher;
    double furthest = -1;
    for (const auto &job : running_) {
        if (job->queue != queue || job->stopped)
            continue;
        const double done = progressOf(*job);
        // Starving, only one known to be on its way (told or timed) is kept.
        // However slow it is (a large file, a busy machine), stopping it would
        // only start the wait again.
        if ((done >= kNearlyDone || (starving && done > 0)) && done > furthest) {
            finisher = job;
            furthest = done;
        }
    }
    for (const auto &job : running_)
        if (job->queue == queue && job != finisher)
            stop(job);

    const std::shared_ptr<Job> job = jobFor({queue, ticket, request});

    // The same picture in another queue: one decode, at the larger size.
    bool merged = false;
    for (auto *jobs : {&waiting_, &running_}) {
        for (auto it = jobs->begin(); it != jobs->end(); ++it) {
            const std::shared_ptr<Job> other = *it;
            if (other->queue == queue || other->stopped || other->ticket != other->queue->newest
                || other->request.path != request.path || other->request.twipsPerPixel != request.twipsPerPixel)
                continue;
            const bool started = jobs == &running_;
            if (covers(other->request.targetPixels, request.targetPixels)) {
                other->riders.push_back({queue, ticket, request});
                return;
            }
            if (covers(request.targetPixels, other->request.targetPixels)
                && (!started || progressOf(*other) < kNearlyDone)) {
                job->riders.push_back({other->queue, other->ticket, other->request});
                std::move(other->riders.begin(), other->riders.end(), std::back_inserter(job->riders));
                other->riders.clear();
                if (started)
                    stop(other);
                else
                    jobs->erase(it);
                merged = true;
                break;
            }
        }
        if (merged)
            break;
    }
    waiting_.insert(waiting_.begin(), job);

    // A thread for the newest: when every one is busy, the least advanced
    // decode that was overtaken and is not nearly done gives way.
    const auto busy = std::count_if(running_.begin(), running_.end(), [](const auto &j) { return !j->stopped; });
    if (busy >= qsizetype(threads_.size())) {
        std::shared_ptr<Job> yielding;
        double least = kNearlyDone;
        for (const auto &other : running_) {
            if (other->stopped || other == finisher || other->ticket == other->queue->newest)
                continue;
            const double done = progressOf(*other);
            if (done < least) {
                yielding = other;
                least = done;
            }
        }
        if (yielding)
            stop(yielding);
    }
    wake_.notify_all();
}

// With the lock held: a queue's requests not yet started are passed over, and
// it rides on no other's decode; another queue's request that rode on one of
// them, and is still its newest, gets a job of its own.
void PictureWorkers::dropWaiting(const std::shared_ptr<Queue> &queue)
{
    std::vector<Rider> orphans;
    for (auto it = waiting_.begin(); it != waiting_.end();) {
        if ((*it)->queue == queue) {
            std::move((*it)->riders.begin(), (*it)->riders.end(), std::back_inserter(orphans));
            it = waiting_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto *jobs : {&waiting_, &running_})
        for (const auto &job : *jobs)
            std::erase_if(job->riders, [&](const Rider &r) { return r.queue == queue; });
    for (Rider &orphan : orphans)
        if (orphan.ticket == orphan.queue->newest && orphan.queue->owner)
            waiting_.push_back(jobFor(orphan));
}

void PictureWorkers::cancel(const std::shared_ptr<Queue> &queue)
{
    const std::lock_guard lock(mutex_);
    queue->cancelled = queue->newest;
    queue->waitingSince.invalidate();
    queue->keysMoving = false;
}

void PictureWorkers::forget(const std::shared_ptr<Queue> &queue)
{
    {
        const std::lock_guard lock(mutex_);
        queue->owner = nullptr;
        dropWaiting(queue);
        for (const auto &job : running_)
            if (job->queue == queue)
                stop(job);
    }
    wake_.notify_all();
}

// With the lock held, so that the owner cannot go meanwhile; what is posted
// to it goes with it.
void PictureWorkers::deliver(const std::shared_ptr<Queue> &queue, quint64 ticket, const PictureRequest &request,
                             const Picture &picture)
{
    PictureScheduler *owner = queue->owner;
    if (!owner)
        return;
    if (!picture.standIn) {
        // Something new is shown; while newer requests wait, the wait for
        // the next picture starts now.
        queue->keysMoving = ticket != queue->newest;
        if (ticket == queue->newest)
            queue->waitingSince.invalidate();
        else
            queue->waitingSince.start();
    }
    PictureRequest plain = request;
    plain.superseded = nullptr;
    plain.progress = nullptr;
    plain.standIn = nullptr;
    QMetaObject::invokeMethod(
        owner,
        [owner, queue, ticket, plain, picture] {
            if (ticket <= queue->cancelled.load())
                return;
            // Only what is newer than the picture shown; the picture itself
            // replaces its own stand-in, never the other way round.
            if (ticket < queue->shownTicket
                || (ticket == queue->shownTicket && (queue->shownFinal || picture.standIn)))
                return;
            queue->shownTicket = ticket;
            queue->shownFinal = !picture.standIn;
            emit owner->loaded(plain, picture);
        },
        Qt::QueuedConnection);
}

PictureScheduler::PictureScheduler(const PictureLoader &loader, QObject *parent)
    : PictureScheduler(std::make_shared<PictureWorkers>(loader), parent)
{
}

PictureScheduler::PictureScheduler(std::shared_ptr<PictureWorkers> workers, QObject *parent)
    : QObject(parent), workers_(std::move(workers)), queue_(std::make_shared<PictureWorkers::Queue>())
{
    queue_->owner = this;
}

PictureScheduler::~PictureScheduler() { workers_->forget(queue_); }

void PictureScheduler::request(const PictureRequest &request) { workers_->request(queue_, request); }

void PictureScheduler::cancel() { workers_->cancel(queue_); }

std::unique_ptr<PictureQueue> PictureSchedulers::make(Loaded loaded) const
{
    auto scheduler = std::make_unique<PictureScheduler>(workers_);
    // Delivered on the scheduler's thread, and not once it is gone.
    QObject::connect(scheduler.get(), &PictureScheduler::loaded, scheduler.get(), std::move(loaded));
    return scheduler;
}
