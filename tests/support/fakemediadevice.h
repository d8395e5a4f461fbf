#pragma once

#include "core/ports/mediadevice.h"

#include <QSet>
#include <QList>
#include <QStringList>
#include <utility>

// A multimedia control that plays nothing: it logs every property and
// command, opens the files the test names as playable, and ends a playback
// when the test says so.
class FakeMediaDevice : public MediaDevice {
public:
    void setNotify(bool v) override { log << QStringLiteral("Notify=%1").arg(v); }
    void setWait(bool v) override { log << QStringLiteral("Wait=%1").arg(v); }
    void setShareable(bool v) override { log << QStringLiteral("Shareable=%1").arg(v); }
    void setDeviceType(const QString &v) override { log << QStringLiteral("DeviceType=") + v; }
    void setFileName(const QString &v) override
    {
        fileName = v;
        log << QStringLiteral("FileName=") + v;
    }
    void setFurtherSetting(qint32 v) override { log << QStringLiteral("Setting=%1").arg(v); }

    bool command(const QString &text) override
    {
        log << text;
        const QString c = text.toLower();
        if (c == QLatin1String("open")) {
            open = playable.contains(fileName);
            position_ = 0;
            return open;
        }
        if (c == QLatin1String("play"))
            return open;
        if (c == QLatin1String("close"))
            open = false;
        return true;
    }
    // With deferOpens set, an "Open" reports only when the test calls
    // finishOpens(), which answers every open still waiting, overtaken or not.
    void openThen(std::function<void(bool)> opened) override
    {
        if (!deferOpens) {
            MediaDevice::openThen(std::move(opened));
            return;
        }
        log << QStringLiteral("Open");
        open = false;
        pendingOpens << std::move(opened);
    }
    void finishOpens()
    {
        open = playable.contains(fileName);
        position_ = 0;
        const QList<std::function<void(bool)>> waiting = std::exchange(pendingOpens, {});
        for (const auto &opened : waiting)
            opened(open);
    }
    std::optional<qint32> length() const override { return open ? std::optional<qint32>(lengthMs) : std::nullopt; }
    std::optional<qint32> position() const override { return open ? std::optional<qint32>(position_) : std::nullopt; }
    void setDoneHandler(std::function<void()> handler) override { done = std::move(handler); }

    // The commands alone, properties left out.
    QStringList commands() const
    {
        QStringList out;
        for (const QString &entry : log)
            if (!entry.contains(QLatin1Char('=')))
                out << entry;
        return out;
    }

    QStringList log;
    QSet<QString> playable;
    QString fileName;
    bool open = false;
    qint32 lengthMs = 5000;
    qint32 position_ = 0;
    std::function<void()> done;
    bool deferOpens = false;
    QList<std::function<void(bool)>> pendingOpens;
};
