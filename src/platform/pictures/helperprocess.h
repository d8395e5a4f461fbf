#pragma once

// Readies a helper process for its one job: its standard input and output
// carry binary data, and its own memory and processor time are bounded, so a
// drawing that runs away ends the helper and nothing else. Where the system
// offers no such limit, the caller's wall clock still bounds the time.
// A negative byte count leaves the memory unbounded.
void prepareHelperProcess(long long dataBytes, int cpuSeconds);
