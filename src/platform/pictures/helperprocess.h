#pragma once

// Readies a helper process for its jobs: its standard input and output
// carry binary data, and its own memory is bounded, so a drawing that runs
// away ends the helper and nothing else. A negative byte count leaves the
// memory unbounded.
void prepareHelperProcess(long long dataBytes);

// Bounds the processor time of the next job to `cpuSeconds` more than the
// helper has used so far. Where the system offers no such limit, the
// caller's wall clock still bounds the time.
void limitNextJob(int cpuSeconds);
