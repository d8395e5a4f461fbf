#include "platform/systemtexteditor.h"

#include <QByteArray>
#include <QFile>
#include <QSet>

#include <cerrno>
#include <mutex>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char **environ;

struct EditorStarts {
    std::mutex mutex;
    QSet<QString> open;
};

namespace {

// Starts the desktop's program for the file and waits for it to end, on the
// calling thread. posix_spawn starts it without copying the program's memory
// map, so a large process starts it as quickly as a small one. The editor
// gets a session of its own and default signals, as a detached start does.
void runEditor(const QByteArray &file)
{
    posix_spawnattr_t attributes;
    if (posix_spawnattr_init(&attributes) != 0)
        return;
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSID);
    char program[] = "xdg-open";
    QByteArray name = file;
    char *argv[] = {program, name.data(), nullptr};
    pid_t pid = 0;
    const int failed = posix_spawnp(&pid, program, nullptr, &attributes, argv, environ);
    posix_spawnattr_destroy(&attributes);
    if (failed)
        return;
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

}  // namespace

// The desktop's own choice of program for a text file, started off the
// window's thread. While the editor of a file is starting or open, asking
// for it again starts no other: a burst of presses opens one editor, and a
// press after it was closed opens a new one.
bool SystemTextEditor::open(const QString &, const QString &fileName)
{
    if (!starts_)
        starts_ = std::make_shared<EditorStarts>();
    {
        std::lock_guard lock(starts_->mutex);
        if (starts_->open.contains(fileName))
            return true;
        starts_->open.insert(fileName);
    }
    std::thread([starts = starts_, fileName, file = QFile::encodeName(fileName)] {
        runEditor(file);
        std::lock_guard lock(starts->mutex);
        starts->open.remove(fileName);
    }).detach();
    return true;
}
