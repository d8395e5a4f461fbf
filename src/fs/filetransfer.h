#pragma once

#include "fs/fileoperations.h"

#include <QObject>
#include <QString>
#include <atomic>

class QThread;

// One copy or move, run on a thread of its own so that the window never
// waits for the disk. The bytes copied so far can be read at any time;
// finished() comes on the thread that made the transfer.
class FileTransfer : public QObject {
    Q_OBJECT
public:
    enum class Mode { Copy, Move };

    // `keep`, when given, takes away a file the transfer replaces (see fileops::KeepReplaced).
    FileTransfer(Mode mode, QString source, QString target, QObject *parent = nullptr, fileops::KeepReplaced keep = {});
    // Cancels a transfer still running and waits for its thread (one chunk).
    ~FileTransfer() override;

    void start();
    // The copy stops at its next chunk and leaves the destination as it was.
    void cancel() { cancelled_ = true; }

    Mode mode() const { return mode_; }
    const QString &source() const { return source_; }
    const QString &target() const { return target_; }
    qint64 copied() const { return copied_; }
    qint64 total() const { return total_; }
    bool running() const { return running_; }
    // Valid once finished() has come.
    const fileops::Result &result() const { return result_; }

signals:
    void finished();

private:
    const Mode mode_;
    const QString source_;
    const QString target_;
    const fileops::KeepReplaced keep_;
    std::atomic<bool> cancelled_{false};
    std::atomic<qint64> copied_{0};
    std::atomic<qint64> total_{0};
    bool running_ = false;
    fileops::Result result_;
    QThread *thread_ = nullptr;
};
