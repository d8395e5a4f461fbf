// Confines itself as the metafile helper does, then tries one thing a
// decoder taken over by a hostile file would try:
//
//   sandbox_probe read-passwd|create-file FOLDER|connect|exec|read-font FILE
//
// Prints "done" when the attempt succeeded, "refused ERRNO" when it was
// refused; a forbidden system call ends the probe by SIGSYS instead.
#include "platform/pictures/helpersandbox.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

int main(int argc, char *argv[])
{
    if (argc < 2)
        return 2;
    (void)leaveNetwork();
    const QString unconfined = confineHelper();
    if (!unconfined.isEmpty()) {
        std::printf("unconfined %s\n", unconfined.toUtf8().constData());
        return 3;
    }
    const std::string what = argv[1];
    int result = -1;
    if (what == "read-passwd") {
        result = ::open("/etc/passwd", O_RDONLY | O_CLOEXEC);
    } else if (what == "read-font" && argc > 2) {
        result = ::open(argv[2], O_RDONLY | O_CLOEXEC);
    } else if (what == "create-file" && argc > 2) {
        result = ::open((std::string(argv[2]) + "/created").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    } else if (what == "connect") {
        result = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (result >= 0) {
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_port = htons(9);
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            result = ::connect(result, reinterpret_cast<sockaddr *>(&address), sizeof address);
        }
    } else if (what == "exec") {
        char *const arguments[] = {const_cast<char *>("/bin/true"), nullptr};
        result = ::execv("/bin/true", arguments);
    } else {
        return 2;
    }
    if (result >= 0)
        std::puts("done");
    else
        std::printf("refused %s\n", std::strerror(errno));
    return 0;
}
