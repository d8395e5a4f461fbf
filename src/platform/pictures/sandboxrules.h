#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// The parts the metafile helper's sandbox and the decoder threads' share.
// Both apply to the calling thread alone (and to the threads it starts
// later); neither synchronises the process's other threads.

// Landlock: the calling thread may read only beneath `readable` (nothing at
// all when it is empty), write, make, remove or run nothing, bind and
// connect no TCP port, reach no abstract socket and signal no other
// process. Returns what could not be applied ("" when everything was).
QString restrictFileSystem(const QList<QByteArray> &readable);

// Adds to a libseccomp filter the system calls every confined decoder
// makes: memory given back, reading what is already open, time, locks,
// threads' bookkeeping, signals to itself, naming itself. What memory is
// taken (mmap, mprotect) and what is written each adds on its own terms.
// `filter` is a scmp_filter_ctx; false when a rule could not be added.
bool allowCommonCalls(void *filter);
