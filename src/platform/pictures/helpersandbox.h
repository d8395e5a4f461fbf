#pragma once

#include <QString>

// Confines the metafile helper before its first job, so that a metafile
// that takes over libwmf or libemf2svg can read no file but the fonts,
// write nothing, connect nowhere and start nothing:
// - a network namespace of its own where the kernel lets a user make one
//   (leaveNetwork, first thing, while the process has one thread);
// - no new privileges, no core file, no file written (RLIMIT_FSIZE 0);
// - Landlock: the file system is read-only and limited to the fonts and
//   their configuration; no TCP;
// - a seccomp filter that allows the system calls drawing needs (opening
//   only for reading) and kills the helper on any other.
// Threads started later inherit it all. Returns what could not be applied
// ("" when everything was), for the helper to say once.
bool leaveNetwork();
QString confineHelper();
