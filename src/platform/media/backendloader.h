#pragma once

#include "platform/media/mediabackend.h"

#include <memory>

// A backend from the media module, which is loaded on the first call.
// Nothing, with the reason, when the module cannot be loaded.
std::unique_ptr<MediaBackend> loadMediaBackend(bool midi, QString *error);
