#include "platform/picturescheduler.h"

#include <QElapsedTimer>
#include <QPointer>
#include <algorithm>

PictureScheduler::PictureScheduler(const PictureLoader &loader, QObject *parent)
    : QObject(parent), loader_(loader)
{
    pool_.setMaxThreadCount(1);
}

PictureScheduler::~PictureScheduler()
{
    tickets_->cancelled = ++tickets_->newest;  // stops the one under way at once
    pool_.clear();
    pool_.waitForDone();
}

void PictureScheduler::request(const PictureRequest &request)
{
    const quint64 ticket = ++tickets_->newest;
    pool_.clear();  // requests not yet started are passed over
    QPointer<PictureScheduler> self(this);
    const auto tickets = tickets_;
    const PictureLoader &loader = loader_;
    pool_.start([self, tickets, ticket, request, &loader] {
        if (tickets->newest.load() != ticket || tickets->cancelled.load() >= ticket)
            return;
        QElapsedTimer running;
        running.start();
        PictureRequest job = request;
        // Overtaken, it may still finish if it takes no longer than twice the
        // decodes before it (whatever the machine's load makes of them); one
        // that runs past that is an outlier, and stops.
        const qint64 grace = std::max<qint64>(kFinishMs, 2 * tickets->typicalMs.load());
        job.superseded = [tickets, ticket, running, grace] {
            return tickets->cancelled.load() >= ticket
                   || (tickets->newest.load() != ticket && running.hasExpired(grace));
        };
        const Picture picture = loader.load(job);
        if (picture.ok) {
            const qint64 took = running.elapsed();
            const qint64 typical = tickets->typicalMs.load();
            tickets->typicalMs = typical == 0 ? took : (3 * typical + took) / 4;
        }
        const bool newest = tickets->newest.load() == ticket;
        // A failure matters only for the newest request: an older one that
        // failed, or was stopped, leaves what is shown as it is.
        if (!self || (!picture.ok && !newest))
            return;
        QMetaObject::invokeMethod(
            self.data(),
            [self, tickets, ticket, request, picture] {
                if (self && tickets->cancelled.load() < ticket)
                    emit self->loaded(request, picture);
            },
            Qt::QueuedConnection);
    });
}

void PictureScheduler::cancel() { tickets_->cancelled = tickets_->newest.load(); }

std::unique_ptr<PictureQueue> PictureSchedulers::make(Loaded loaded) const
{
    auto scheduler = std::make_unique<PictureScheduler>(loader_);
    // Delivered on the scheduler's thread, and not once it is gone.
    QObject::connect(scheduler.get(), &PictureScheduler::loaded, scheduler.get(), std::move(loaded));
    return scheduler;
}
