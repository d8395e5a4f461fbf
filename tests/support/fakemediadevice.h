#pragma once

#include "core/ports/mediadevice.h"

#include <QList>
#include <QSet>
#include <QStringList>
#include <utility>

// A player that plays nothing: it logs every call ("Open", "Play", "Stop",
// "Close"), opens the files the test names as playable, and ends a playback
// when the test says so.
class FakeMediaDevice : public MediaDevice {
public:
    // With deferOpens set, an open reports only when the test calls
    // finishOpens(), which answers every open still waiting, overtaken or not.
    void open(const QString &path, std::function<void(bool)> opened) override
    {
        log << QStringLiteral("Open");
        fileName = path;
        isOpen = false;
        if (deferOpens) {
            pendingOpens << std::move(opened);
            return;
        }
        isOpen = playable.contains(fileName);
        position_ = 0;
        opened(isOpen);
    }
    void finishOpens()
    {
        isOpen = playable.contains(fileName);
        position_ = 0;
        const QList<std::function<void(bool)>> waiting = std::exchange(pendingOpens, {});
        for (const auto &opened : waiting)
            opened(isOpen);
    }
    bool play() override
    {
        log << QStringLiteral("Play");
        return isOpen;
    }
    void stop() override { log << QStringLiteral("Stop"); }
    void close() override
    {
        log << QStringLiteral("Close");
        isOpen = false;
    }
    std::optional<qint32> length() const override { return isOpen ? std::optional<qint32>(lengthMs) : std::nullopt; }
    std::optional<qint32> position() const override { return isOpen ? std::optional<qint32>(position_) : std::nullopt; }
    void setDoneHandler(std::function<void()> handler) override { done = std::move(handler); }

    QStringList log;
    QSet<QString> playable;
    QString fileName;
    bool isOpen = false;
    qint32 lengthMs = 5000;
    qint32 position_ = 0;
    std::function<void()> done;
    bool deferOpens = false;
    QList<std::function<void(bool)>> pendingOpens;
};
