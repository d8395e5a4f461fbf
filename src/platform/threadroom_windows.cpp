#include "platform/threadroom.h"

// Windows sets no limit on a user's threads.
std::optional<QString> tooFewThreads() { return std::nullopt; }
