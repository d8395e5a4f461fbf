#pragma once

#include <QString>
#include <optional>

// Whether this session lets the program start the threads it needs, asked
// before the window system starts. A limit on a user's processes and threads
// (RLIMIT_NPROC) close to what the user runs already left Qt's painting
// waiting for good: it hands parts of a large fill to a pool of threads and
// waits for them, and a pool thread that cannot start never runs its part
// (seen: with room for 8 threads more, the window froze at its first paint
// and never answered; with room for 4, the program was aborted). Where such a
// limit is set lower than a system's usual ones, the program tries its
// threads first: `kThreadsNeeded` started at once and let go again. The
// reason when they could not all start; nothing when they could.
std::optional<QString> tooFewThreads();

constexpr int kThreadsNeeded = 32;

// Whether this session lets the program have the address space it needs
// (RLIMIT_AS, `ulimit -v`), asked at the same moment: 2 GB, with few memory
// pools (below). Under less the program was aborted, crashed in the media
// libraries, or froze at its first paint or as a video opened, and no longer
// answered SIGTERM. The reason when the limit is lower; nothing when there
// is none or it is enough.
std::optional<QString> tooLittleAddressSpace();

// Under a limit on the address space, tells the C library to keep at most
// four pools of memory for the threads: it reserves 64 MB of address space
// for each, one for nearly every thread, and a video playing took 3.1 GB of
// address space, 1.3 GB with four pools. Without a limit nothing changes.
// Called before any thread that allocates starts.
void keepFewMemoryPoolsUnderALimit();

constexpr qint64 kAddressSpaceNeededMb = 2048;
