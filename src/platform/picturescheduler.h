#pragma once

#include "platform/pictureloader.h"

#include <QObject>
#include <QThreadPool>
#include <atomic>
#include <memory>

// Loads pictures off the user-interface thread. Each request replaces the one
// before it: a request that has not started when a newer one arrives is
// dropped, one under way is told it is superseded (see PictureRequest), and
// only the newest result is delivered.
class PictureScheduler : public QObject {
    Q_OBJECT
public:
    explicit PictureScheduler(const PictureLoader &loader, QObject *parent = nullptr);
    ~PictureScheduler() override;

    void request(const PictureRequest &request);
    // Forgets what is pending: nothing more is delivered until the next request.
    void cancel();

signals:
    void loaded(const PictureRequest &request, const Picture &picture);

private:
    const PictureLoader &loader_;
    QThreadPool pool_;
    std::shared_ptr<std::atomic<quint64>> newest_ = std::make_shared<std::atomic<quint64>>(0);
};
