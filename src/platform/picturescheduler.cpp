#include "platform/picturescheduler.h"

#include <QElapsedTimer>
#include <QPointer>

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
        job.superseded = [tickets, ticket, running] {
            return tickets->cancelled.load() >= ticket
                   || (tickets->newest.load() != ticket && running.hasExpired(kFinishMs));
        };
        const Picture picture = loader.load(job);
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
