#pragma once

#include "platform/mediadevice.h"

#include <QObject>
#include <memory>

class MediaBackend;

// A multimedia control on this system: "Open" picks the device by the
// file's content, FluidSynth for MIDI, Qt Multimedia for everything else.
class SystemMediaDevice : public QObject, public MediaDevice {
    Q_OBJECT
public:
    SystemMediaDevice();
    ~SystemMediaDevice() override;

    void setNotify(bool notify) override { notify_ = notify; }
    void setWait(bool wait) override { wait_ = wait; }
    void setShareable(bool shareable) override { shareable_ = shareable; }
    void setDeviceType(const QString &type) override { deviceType_ = type; }
    void setFileName(const QString &path) override { fileName_ = path; }
    void setFurtherSetting(qint32 value) override { furtherSetting_ = value; }

    bool command(const QString &text) override;
    std::optional<qint32> length() const override;
    std::optional<qint32> position() const override;
    void setDoneHandler(std::function<void()> handler) override { done_ = std::move(handler); }

private:
    bool open();

    bool notify_ = false;
    bool wait_ = true;
    bool shareable_ = false;
    QString deviceType_;
    QString fileName_;
    qint32 furtherSetting_ = 0;
    std::unique_ptr<MediaBackend> backend_;
    std::function<void()> done_;
};
