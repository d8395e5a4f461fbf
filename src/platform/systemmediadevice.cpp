#include "platform/systemmediadevice.h"

#include "core/midifile.h"
#include "core/nativepath.h"
#include "platform/media/backendloader.h"

#include <QPointer>

SystemMediaDevice::SystemMediaDevice() = default;
SystemMediaDevice::~SystemMediaDevice() = default;

bool SystemMediaDevice::open()
{
    backend_.reset();
    QString error;
    auto file = nativepath::open(fileName_, QIODevice::ReadOnly, &error);
    if (!file) {
        qInfo("%s: %s", qPrintable(nativepath::displayName(fileName_)), qPrintable(error));
        return false;
    }
    const bool midi = midiData(file->read(64)).has_value();
    file.reset();
    std::unique_ptr<MediaBackend> backend = loadMediaBackend(midi, &error);
    if (!backend || !backend->open(fileName_, &error)) {
        qInfo("%s: %s", qPrintable(nativepath::displayName(fileName_)), qPrintable(error));
        return false;
    }
    // The end is handled after the backend's own signal has returned: the
    // handler closes the device, and with it the backend.
    MediaBackend *raw = backend.get();
    backend->setEndedHandler([this, raw] {
        QMetaObject::invokeMethod(
            this,
            [this, raw] {
                if (backend_.get() == raw && done_)
                    done_();
            },
            Qt::QueuedConnection);
    });
    backend_ = std::move(backend);
    return true;
}

bool SystemMediaDevice::command(const QString &text)
{
    const QString c = text.toLower();
    if (c == QLatin1String("open"))
        return open();
    if (c == QLatin1String("play"))
        return backend_ && backend_->play();
    if (c == QLatin1String("stop")) {
        if (backend_)
            backend_->stop();
        return true;
    }
    if (c == QLatin1String("close")) {
        backend_.reset();
        return true;
    }
    return c == QLatin1String("unload");  // names no command
}

std::optional<qint32> SystemMediaDevice::length() const
{
    if (!backend_)
        return std::nullopt;
    return qint32(std::min<qint64>(backend_->lengthMs(), INT32_MAX));
}

std::optional<qint32> SystemMediaDevice::position() const
{
    if (!backend_)
        return std::nullopt;
    return qint32(std::min<qint64>(backend_->positionMs(), INT32_MAX));
}
