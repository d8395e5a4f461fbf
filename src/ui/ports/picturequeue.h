#pragma once

#include "core/ports/pictureloader.h"

#include <functional>
#include <memory>

// A picture view's pictures, loaded off the window's thread: the newest
// request wins, one under way may still finish, and each result comes back
// on the thread that made the queue.
class PictureQueue {
public:
    virtual ~PictureQueue() = default;
    virtual void request(const PictureRequest &request) = 0;
    // Forgets what is pending: nothing more comes until the next request.
    virtual void cancel() = 0;
};

// Makes a queue for each picture view.
class PictureQueues {
public:
    using Loaded = std::function<void(const PictureRequest &request, const Picture &picture)>;

    virtual ~PictureQueues() = default;
    // `loaded` is called on the calling thread, never after the queue is gone.
    virtual std::unique_ptr<PictureQueue> make(Loaded loaded) const = 0;
};
