#include "platform/threadroom.h"

// Windows sets no limit on a user's threads.
std::optional<QString> tooFewThreads() { return std::nullopt; }

// Windows sets no limit on a process's address space of its own accord.
std::optional<QString> tooLittleAddressSpace() { return std::nullopt; }

void keepFewMemoryPoolsUnderALimit() {}
