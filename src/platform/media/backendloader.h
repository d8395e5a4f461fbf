#pragma once

#include "platform/media/mediabackend.h"

#include <QString>
#include <functional>

// The media module, loaded on the first call on a worker thread (its
// libraries take a while to map), then kept. `ready` gets its entry point,
// or nothing with the reason, on the calling thread: at once when the module
// is loaded already, later otherwise.
void loadMediaModule(std::function<void(CreateMediaBackend *create, const QString &error)> ready);
