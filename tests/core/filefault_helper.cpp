// Runs one copy or move through the program's own routine in a process of
// its own, so that a test can run it as another user, under a file-size
// limit, or kill it in the middle.
//
//   filefault_helper copy|move SOURCE TARGET [--fsize BYTES] [--hold]
//
// A name may be given as "hex:" and its bytes in hex.
// Prints "ok", or "failed source|destination REASON". --hold stops once some
// bytes are copied, prints "copying" and waits to be killed.
#include "fs/fileoperations.h"
#include "fs/nativepath.h"

#include <QByteArray>
#include <cstdio>
#include <cstring>
#include <sys/resource.h>
#include <unistd.h>

int main(int argc, char *argv[])
{
    if (argc < 4)
        return 2;
    bool hold = false;
    for (int i = 4; i < argc; ++i) {
        if (std::strcmp(argv[i], "--hold") == 0) {
            hold = true;
        } else if (std::strcmp(argv[i], "--fsize") == 0 && i + 1 < argc) {
            const rlimit limit{static_cast<rlim_t>(std::atoll(argv[++i])), static_cast<rlim_t>(std::atoll(argv[i]))};
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
                return 2;
        }
    }
    // "hex:" names pass any bytes through an argument list.
    const auto path = [](const char *argument) {
        const QByteArray bytes(argument);
        return nativepath::fromNative(bytes.startsWith("hex:") ? QByteArray::fromHex(bytes.mid(4)) : bytes);
    };
    const QString source = path(argv[2]);
    const QString target = path(argv[3]);
    const fileops::Progress progress = [hold](qint64 copied, qint64) {
        if (hold && copied > 0) {
            std::puts("copying");
            std::fflush(stdout);
            for (;;)
                pause();
        }
        return true;
    };
    const bool move = std::strcmp(argv[1], "move") == 0;
    const fileops::Result result = move ? fileops::moveFile(source, target, progress) : fileops::copyFile(source, target, progress);
    if (result.ok) {
        std::puts("ok");
        return 0;
    }
    std::printf("failed %s %s\n", result.side == fileops::Side::Source ? "source" : "destination",
                result.error.toUtf8().constData());
    return 1;
}
