#pragma once

#include "ui/ports/picturequeue.h"

#include <QObject>
#include <QThreadPool>
#include <atomic>
#include <memory>

// Loads pictures off the user-interface thread, one at a time. A request
// that has not started when a newer one arrives is passed over: the newest
// is loaded next. One under way may finish and is delivered, so that while
// requests keep coming (keys held down in a list) pictures keep coming too;
// but once a newer one waits and it has run for longer than kFinishMs and
// than twice the recent decodes took, it is told it is superseded (see
// PictureRequest) and stops, freeing its memory.
class PictureScheduler : public QObject, public PictureQueue {
    Q_OBJECT
public:
    explicit PictureScheduler(const PictureLoader &loader, QObject *parent = nullptr);
    ~PictureScheduler() override;

    static constexpr int kFinishMs = 100;

    void request(const PictureRequest &request) override;
    // Forgets what is pending: nothing more is delivered until the next request.
    void cancel() override;

signals:
    void loaded(const PictureRequest &request, const Picture &picture);

private:
    const PictureLoader &loader_;
    QThreadPool pool_;
    struct Tickets {
        std::atomic<quint64> newest = 0;
        std::atomic<quint64> cancelled = 0;  // nothing at or below it is delivered
        std::atomic<qint64> typicalMs = 0;    // how long recent decodes took
    };
    std::shared_ptr<Tickets> tickets_ = std::make_shared<Tickets>();
};

// The picture views' queues: a PictureScheduler each, over one loader.
class PictureSchedulers : public PictureQueues {
public:
    explicit PictureSchedulers(const PictureLoader &loader) : loader_(loader) {}
    std::unique_ptr<PictureQueue> make(Loaded loaded) const override;

private:
    const PictureLoader &loader_;
};
