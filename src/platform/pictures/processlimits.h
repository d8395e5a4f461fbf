#pragma once

// Bounds the calling process's own memory and processor time, so a drawing
// that runs away ends this process and nothing else. Best effort: where the
// system offers no such limit, nothing happens.
void limitThisProcess(long long dataBytes, int cpuSeconds);
