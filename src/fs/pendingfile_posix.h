#pragma once

#include <QByteArray>
#include <sys/types.h>

// A file being written in a folder that nobody can see until it is whole.
// On Linux it is an unnamed file (O_TMPFILE), which vanishes by itself when
// the program stops or is killed before commit(). Elsewhere it has a name
// that begins with fileops::kPartialPrefix and the writer's process id (so
// is the moment between linking and renaming over an old file); create()
// first removes such files whose writer is gone.
class PendingFile {
public:
    PendingFile() = default;
    PendingFile(const PendingFile &) = delete;
    PendingFile &operator=(const PendingFile &) = delete;
    ~PendingFile();  // discards the file unless committed

    // In the folder open as folder, which must stay open until the file is
    // committed or discarded. 0, or the errno of the failure. mode: the new
    // file's permissions before the umask.
    int create(int folder, mode_t mode);
    int fd() const { return fd_; }
    // Puts the file in place under name in its folder, all at once: linked
    // there when no file was there, otherwise renamed over it (over a link
    // too, never through it); durable: the folder's new entry is on the disk
    // too before it returns. 0, or the errno.
    int commit(const QByteArray &name, bool replace, bool durable);

    // Removes partial files of copies whose process is gone.
    static void sweep(int folder);

private:
    int createNamed(mode_t mode);
    int linkUnder(const QByteArray &name) const;

    int fd_ = -1;
    int folder_ = -1;
    QByteArray name_;  // empty for an unnamed file
    bool committed_ = false;
};
