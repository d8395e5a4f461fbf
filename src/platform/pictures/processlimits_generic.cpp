#include "platform/pictures/processlimits.h"

// No per-process limits here: the caller's wall-clock limit still ends a
// drawing that runs away.
void limitThisProcess(long long, int) {}
