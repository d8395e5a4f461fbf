#include "platform/soundoutput.h"

// Windows always has an audio endpoint to send to, if only a silent one.
bool soundOutputReachable() { return true; }
bool soundCardPresent() { return true; }
