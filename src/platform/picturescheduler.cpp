#include "platform/picturescheduler.h"

#include <QPointer>

PictureScheduler::PictureScheduler(const PictureLoader &loader, QObject *parent)
    : QObject(parent), loader_(loader)
{
    pool_.setMaxThreadCount(1);
}

PictureScheduler::~PictureScheduler()
{
    cancel();
    pool_.clear();
    pool_.waitForDone();
}

void PictureScheduler::request(const PictureRequest &request)
{
    const quint64 ticket = ++*newest_;
    pool_.clear();  // requests not yet started are stale now
    QPointer<PictureScheduler> self(this);
    const auto newest = newest_;
    const PictureLoader &loader = loader_;
    PictureRequest job = request;
    job.superseded = [newest, ticket] { return newest->load() != ticket; };
    pool_.start([self, newest, ticket, request, job, &loader] {
        if (newest->load() != ticket)
            return;
        const Picture picture = loader.load(job);
        if (newest->load() != ticket || !self)
            return;
        QMetaObject::invokeMethod(
            self.data(),
            [self, newest, ticket, request, picture] {
                if (self && newest->load() == ticket)
                    emit self->loaded(request, picture);
            },
            Qt::QueuedConnection);
    });
}

void PictureScheduler::cancel() { ++*newest_; }
