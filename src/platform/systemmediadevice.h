#pragma once

#include "core/ports/mediadevice.h"

#include <QObject>
#include <memory>

class MediaBackend;
enum class MediaFileKind;
class QWindow;

// A player on this system: opening picks the device by the file's content,
// FluidSynth for MIDI, Qt Multimedia for everything else, and opens without
// holding up the window.
class SystemMediaDevice : public QObject, public MediaDevice {
    Q_OBJECT
public:
    SystemMediaDevice();
    ~SystemMediaDevice() override;

    void open(const QString &path, std::function<void(bool ok)> opened) override;
    bool play() override;
    void stop() override;
    void close() override;
    std::optional<qint32> length() const override;
    std::optional<qint32> position() const override;
    void setDoneHandler(std::function<void()> handler) override { done_ = std::move(handler); }
    void setWindowClosedHandler(std::function<void()> handler) override { windowClosed_ = std::move(handler); }

    // The window that a video's own window keeps above.
    void setWindowOwner(std::function<QWindow *()> owner) { owner_ = std::move(owner); }
    // Called once, on the window's thread, when the first play finds no
    // sound server and no sound card: every player plays silently. Failures
    // of single files are not told this way.
    static void setSoundOffNotice(std::function<void()> notice);
    // Readies the media libraries on a worker for the first open, which
    // otherwise waits for them (off the window's thread) when it comes.
    static void warmUp();
    // Whether a file is open (not merely opening).
    bool isOpen() const { return backend_ && open_; }

private:
    void load(const QString &path, MediaFileKind kind, const QByteArray &head, std::function<void(bool ok)> opened);
    void start(std::unique_ptr<MediaBackend> backend, const QString &name, const QByteArray &head,
               std::function<void(bool ok)> opened);
    // Calls `handler` later on this thread if the backend is still this device's.
    void later(MediaBackend *backend, std::function<void()> handler);

    std::unique_ptr<MediaBackend> backend_;
    bool open_ = false;
    unsigned openTicket_ = 0;  // each open and close takes the next
    std::function<QWindow *()> owner_;
    std::function<void()> done_;
    std::function<void()> windowClosed_;
};
