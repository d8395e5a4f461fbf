#include "platform/exitsignals.h"

#include <QSocketNotifier>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

int pipeEnds[2] = {-1, -1};  // [0] read by the event loop, [1] written by the handler
std::atomic<int> firstSignal{0};
static_assert(std::atomic<int>::is_always_lock_free);

// Only what is safe in a signal handler: an atomic, write(), signal(), raise().
extern "C" void onEndSignal(int number)
{
    const int savedErrno = errno;
    int expected = 0;
    if (!firstSignal.compare_exchange_strong(expected, number)) {
        // Asked again while the first request is still being handled.
        std::signal(number, SIG_DFL);
        std::raise(number);
        return;
    }
    const unsigned char byte = static_cast<unsigned char>(number);
    [[maybe_unused]] const ssize_t written = ::write(pipeEnds[1], &byte, 1);
    errno = savedErrno;
}

}  // namespace

ExitSignals::ExitSignals(QObject *parent) : QObject(parent)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pipeEnds) != 0)
        return;
    ::fcntl(pipeEnds[1], F_SETFL, ::fcntl(pipeEnds[1], F_GETFL) | O_NONBLOCK);
    notifier_ = new QSocketNotifier(pipeEnds[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &ExitSignals::readSignal);
    struct sigaction action {};
    action.sa_handler = onEndSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int number : kSignals) {
        // A signal ignored when the program started (nohup) stays ignored.
        struct sigaction previous {};
        if (::sigaction(number, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN)
            continue;
        ::sigaction(number, &action, nullptr);
    }
}

ExitSignals::~ExitSignals()
{
    // The handlers stay: a signal from now on is only recorded, so that the
    // process still ends by it once the exit sequence is done.
    delete notifier_;
    notifier_ = nullptr;
}

void ExitSignals::ignoreBrokenPipes() { std::signal(SIGPIPE, SIG_IGN); }

int ExitSignals::received() { return firstSignal.load(); }

void ExitSignals::endAsSignalled()
{
    const int number = received();
    if (number == 0)
        return;
    std::signal(number, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, number);
    ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
    std::raise(number);
    ::_exit(128 + number);  // not reached unless the signal could not end the process
}

void ExitSignals::readSignal()
{
    unsigned char byte = 0;
    if (::read(pipeEnds[0], &byte, 1) != 1)
        return;
    notifier_->setEnabled(false);  // one request is enough; a second signal ends at once
    emit endRequested(byte);
}
