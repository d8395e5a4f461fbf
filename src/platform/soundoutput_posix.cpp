/*
 * Looks for a sound server first and falls back to a sound card. When PULSE_SERVER is set, its
 * entries decide the server check alone and the default socket paths are not tried. A socket path
 * counts only if a connection to it succeeds. Nothing is remembered, so each call probes afresh.
 */
#include "platform/soundoutput.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

bool socketAnswers(const QByteArray &path)
{
    sockaddr_un address{};
    // sun_path holds 108 bytes on Linux, so 107 is the longest path taken: the zeroed address then
    // still ends in a NUL.
    if (path.isEmpty() || std::size_t(path.size()) >= sizeof(address.sun_path))
        return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), std::size_t(path.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const bool answers = ::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof(address)) == 0;
    ::close(fd);
    return answers;
}

bool soundServerAnswers()
{
    const QByteArray servers = qgetenv("PULSE_SERVER");
    if (!servers.trimmed().isEmpty()) {
        // Blank-separated; "unix:/path" or a bare path is a local socket;
        // anything else (a host) is taken as there, unasked.
        for (const QByteArray &server : servers.simplified().split(' ')) {
            if (server.startsWith("unix:")) {
                // Skips the five characters of the prefix, so "unix:/tmp/p" is tried as "/tmp/p".
                if (socketAnswers(server.mid(5)))
                    return true;
            } else if (server.startsWith('/')) {
                if (socketAnswers(server))
                    return true;
            } else {
                return true;
            }
        }
        return false;
    }
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && socketAnswers(runtime + "/pulse/native"))
        return true;
    return socketAnswers("/run/pulse/native") || socketAnswers("/var/run/pulse/native");  // a system-wide server
}

}  // namespace

bool soundCardPresent()
{
    QFile cards(QStringLiteral("/proc/asound/cards"));
    if (!cards.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = cards.readAll().trimmed();
    // The kernel writes this line when there is no card, so a readable file alone proves nothing.
    return !text.isEmpty() && !text.startsWith("--- no soundcards ---");
}

bool soundOutputReachable() { return soundServerAnswers() || soundCardPresent(); }
