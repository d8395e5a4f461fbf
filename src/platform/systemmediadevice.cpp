#include "platform/systemmediadevice.h"

#include "formats/midifile.h"
#include "formats/wavfile.h"
#include "fs/nativepath.h"
#include "platform/media/backendloader.h"
#include "platform/soundoutput.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>

namespace {

// A static inside the function is built at its first use, so it is ready whatever order other
// statics are built in.
std::function<void()> &soundOffNotice()
{
    static std::function<void()> notice;
    return notice;
}

// Once a process, at the first play: asked on a worker, told on the
// window's thread.
void checkSoundOutputOnce()
{
    static bool asked = false;
    // Without a notice the check is not used up: a play before setSoundOffNotice() leaves it for a
    // later one.
    if (asked || !soundOffNotice())
        return;
    asked = true;
    QThreadPool::globalInstance()->start([] {
        if (soundOutputReachable())
            return;
        // The notice is looked up again on the application's thread, as it may have been replaced
        // or cleared while the worker was asking.
        QMetaObject::invokeMethod(QCoreApplication::instance(), [] {
            if (soundOffNotice())
                soundOffNotice()();
        }, Qt::QueuedConnection);
    });
}

// What a file's first bytes say it is, and the bytes (the first 64 KiB);
// "" in `error` when it can be read.
MediaFileKind mediaFileKindOf(const QString &path, QString *error, QByteArray *head)
{
    auto file = nativepath::open(path, QIODevice::ReadOnly, error);
    *head = file ? file->read(64 * 1024) : QByteArray();
    if (midiData(head->first(std::min<qsizetype>(head->size(), 64))).has_value())
        return MediaFileKind::Midi;
    return wavLengthMs(*head).has_value() ? MediaFileKind::Wave : MediaFileKind::Other;
}

}  // namespace

void SystemMediaDevice::warmUp() { warmMediaModule(); }

void SystemMediaDevice::setSoundOffNotice(std::function<void()> notice) { soundOffNotice() = std::move(notice); }


SystemMediaDevice::SystemMediaDevice() = default;
SystemMediaDevice::~SystemMediaDevice() = default;

void SystemMediaDevice::later(MediaBackend *backend, std::function<void()> handler)
{
    // Queued, so that a handler that closes the device never deletes the
    // backend from inside its own call.
    QMetaObject::invokeMethod(
        this,
        [this, backend, handler = std::move(handler)] {
            // The pointer is only compared, never followed, because the backend may be gone by
            // now. Having this object as the context also drops the call if the device itself is
            // destroyed first.
            if (backend_.get() == backend)
                handler();
        },
        Qt::QueuedConnection);
}

void SystemMediaDevice::open(const QString &path, std::function<void(bool ok)> opened)
{
    backend_.reset();
    open_ = false;
    const unsigned ticket = ++openTicket_;
    QPointer<SystemMediaDevice> self(this);
    // The file's first bytes tell MIDI and WAV from the rest. They are read
    // on a worker: a file on a slow or stalled disk would hold the window.
    QThreadPool::globalInstance()->start([self, ticket, path, opened = std::move(opened)]() mutable {
        QString error;
        QByteArray head;
        const MediaFileKind kind = mediaFileKindOf(path, &error, &head);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, ticket, path, kind, error, head, opened = std::move(opened)]() mutable {
                if (!self || ticket != self->openTicket_)
                    return;  // closed, or given another file, meanwhile
                if (!error.isEmpty()) {
                    qInfo("%s: %s", qPrintable(nativepath::displayName(path)), qPrintable(error));
                    if (opened)
                        opened(false);
                    return;
                }
                self->load(path, kind, head, std::move(opened));
            },
            Qt::QueuedConnection);
    });
}

void SystemMediaDevice::load(const QString &path, MediaFileKind kind, const QByteArray &head,
                             std::function<void(bool ok)> opened)
{
    const unsigned ticket = openTicket_;
    QPointer<SystemMediaDevice> self(this);
    loadMediaModule([self, ticket, kind, head, name = path, opened = std::move(opened)](CreateMediaBackend *create,
                                                                                             const QString &error) {
        if (!self || ticket != self->openTicket_)
            return;  // closed, or given another file, meanwhile
        if (!create) {
            qInfo("%s: %s", qPrintable(nativepath::displayName(name)), qPrintable(error));
            if (opened)
                opened(false);
            return;
        }
        self->start(std::unique_ptr<MediaBackend>(create(kind)), name, head, opened);
    });
}

void SystemMediaDevice::start(std::unique_ptr<MediaBackend> backend, const QString &name, const QByteArray &head,
                              std::function<void(bool ok)> opened)
{
    MediaBackend *raw = backend.get();
    backend->setFirstBytes(head);
    backend->setEndedHandler([this, raw] {
        later(raw, [this] {
            if (done_)
                done_();
        });
    });
    backend->setWindowClosedHandler([this, raw] {
        later(raw, [this] {
            if (windowClosed_)
                windowClosed_();
        });
    });
    backend->setWindowOwner(owner_);
    backend_ = std::move(backend);
    raw->open(name, [this, raw, name, opened = std::move(opened)](bool ok, const QString &why) {
        later(raw, [this, ok, name, why, opened] {
            if (!ok)
                qInfo("%s: %s", qPrintable(nativepath::displayName(name)), qPrintable(why));
            open_ = ok;  // a failed backend stays until the next open or close
            if (opened)
                opened(ok);
        });
    });
}

bool SystemMediaDevice::play()
{
    // Also false while the file is still opening; the caller has to wait for opened(true).
    if (!isOpen() || !backend_->play())
        return false;
    checkSoundOutputOnce();
    return true;
}

void SystemMediaDevice::stop()
{
    // The backend and open_ stay as they are, so a later play() needs no new open().
    if (backend_)
        backend_->stop();
}

void SystemMediaDevice::close()
{
    // Makes a module still on its way out of date, so that it cannot start a backend on a closed
    // device.
    ++openTicket_;
    backend_.reset();
    open_ = false;
}

std::optional<qint32> SystemMediaDevice::length() const
{
    if (!isOpen())
        return std::nullopt;
    // A length beyond 2147483647 ms, about 24.8 days, is given as that number instead of wrapping
    // round to a negative one.
    return qint32(std::min<qint64>(backend_->lengthMs(), INT32_MAX));
}

std::optional<qint32> SystemMediaDevice::position() const
{
    if (!isOpen())
        return std::nullopt;
    return qint32(std::min<qint64>(backend_->positionMs(), INT32_MAX));
}
