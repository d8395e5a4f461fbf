#include "platform/exitsignals.h"

// Windows asks a program to end through its windows (WM_CLOSE, WM_ENDSESSION),
// which reach the exit sequence as the main window's closing events.
ExitSignals::ExitSignals(QObject *parent) : QObject(parent) {}
ExitSignals::~ExitSignals() = default;
void ExitSignals::ignoreBrokenPipes() {}  // Windows has no SIGPIPE: the write fails
int ExitSignals::received() { return 0; }
void ExitSignals::endAsSignalled() {}
void ExitSignals::readSignal() {}
