/*
 * start() runs the copy or move on a child thread that shares atomic progress and cancel values
 * with the owner, while result_ is plain and must be read only after finished().
 */
#include "fs/filetransfer.h"

#include <QThread>

FileTransfer::FileTransfer(Mode mode, QString source, QString target, QObject *parent, fileops::KeepReplaced keep)
    : QObject(parent), mode_(mode), source_(std::move(source)), target_(std::move(target)), keep_(std::move(keep))
{
}

FileTransfer::~FileTransfer()
{
    // Without this wait the thread's lambda could go on using members of a destroyed object.
    if (thread_) {
        cancelled_ = true;
        thread_->wait();
    }
}

void FileTransfer::start()
{
    // thread_ is never reset, so an object makes one transfer and a second start() does nothing.
    if (thread_)
        return;
    running_ = true;
    thread_ = QThread::create([this] {
        const fileops::Progress progress = [this](qint64 copied, qint64 total) {
            copied_ = copied;
            total_ = total;
            return !cancelled_;
        };
        result_ = mode_ == Mode::Move ? fileops::moveFile(source_, target_, progress, keep_)
                                      : fileops::copyFile(source_, target_, progress, keep_);
    });
    thread_->setParent(this);
    thread_->setObjectName(QStringLiteral("file transfer"));
    // The thread's own signal comes here queued, after result_ was written.
    connect(thread_, &QThread::finished, this, [this] {
        running_ = false;
        emit finished();
    });
    thread_->start();
}
