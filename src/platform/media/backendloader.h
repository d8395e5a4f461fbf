#pragma once

#include "platform/media/mediabackend.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <utility>

// The media module, loaded on the first call on a worker thread (its
// libraries take a while to map, and GStreamer its plugins), then kept. `ready` gets its entry point,
// or nothing with the reason, on the calling thread: at once when the module
// is loaded already, later otherwise.
void loadMediaModule(std::function<void(CreateMediaBackend *create, const QString &error)> ready);
// Loads the module now, on a worker, for the opens to come: the first open
// then waits (on its own, never the window's thread) only for what is left.
void warmMediaModule();
// The module's entry point from the first of `folders` that holds one built
// for this program's interface, or nothing with the reason. Blocks: the
// loading worker's step, and a test's.
std::pair<CreateMediaBackend *, QString> resolveMediaModule(const QStringList &folders);
