#include "platform/pictures/metafilerenderer.h"
#include "platform/pictures/metafilewire.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMutex>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>

namespace {

constexpr int kStartMs = 5000;
constexpr int kDrawMs = 10000;
constexpr int kPollMs = 10;        // how soon a superseded drawing is stopped
constexpr int kIdleEndMs = 30000;  // a helper unused this long is ended
// The libraries leak: a helper is replaced after this many drawings, before
// what it has lost could reach its memory limit.
constexpr int kJobsPerHelper = 100;

QString helperProgram()
{
    // Where the install puts it relative to the program (the build tree is
    // laid out the same way), else beside the program, as in a flat copy.
    const QString programFolder = QCoreApplication::applicationDirPath();
    return QStandardPaths::findExecutable(QStringLiteral("tarnivox-metafiles"),
                                          {programFolder + QStringLiteral("/" TARNIVOX_HELPER_FROM_PROGRAM), programFolder});
}

Picture failure(const QString &why)
{
    Picture picture;
    picture.error = why;
    return picture;
}

// One helper process, kept running while metafiles are viewed so that a
// preview costs the drawing only: started on the first need, started again
// after it fails or runs out of time, ended when idle. It lives on a thread
// of its own, where its process object belongs; decoders on any thread hand
// it their jobs one at a time and wait there, never on the user interface's
// thread.
class MetafileHelper : public QObject {
public:
    static MetafileHelper &instance()
    {
        // Made once and never destroyed: the thread runs until the program
        // ends, and the helper, its input closed, ends with it.
        static MetafileHelper *helper = [] {
            auto *thread = new QThread;
            thread->setObjectName(QStringLiteral("metafile helper"));
            auto *h = new MetafileHelper;
            h->moveToThread(thread);
            thread->start();
            return h;
        }();
        return *helper;
    }

    Picture draw(const MetafileJob &job)
    {
        QMutexLocker lock(&callers_);
        Picture picture;
        bool crashed = false;
        QMetaObject::invokeMethod(
            this, [this, &job, &picture, &crashed] { picture = drawHere(job, &crashed); },
            Qt::BlockingQueuedConnection);
        // A helper that fell over may have been worn out by earlier files:
        // a fresh one gets one more try.
        if (crashed)
            QMetaObject::invokeMethod(
                this, [this, &job, &picture, &crashed] { picture = drawHere(job, &crashed); },
                Qt::BlockingQueuedConnection);
        return picture;
    }

private:
    MetafileHelper()
    {
        // A child, so that it moves to the helper's thread with it.
        idle_ = new QTimer(this);
        idle_->setSingleShot(true);
        idle_->setInterval(kIdleEndMs);
        connect(idle_, &QTimer::timeout, this, [this] { end(); });
    }

    bool ensureRunning(QString *error)
    {
        if (process_ && process_->state() == QProcess::Running)
            return true;
        end();
        const QString program = helperProgram();
        if (program.isEmpty()) {
            *error = QStringLiteral("Metafiles cannot be shown: their helper program is missing.");
            return false;
        }
        process_ = std::make_unique<QProcess>();
        process_->setProgram(program);
        process_->setProcessChannelMode(QProcess::SeparateChannels);
        process_->setStandardErrorFile(QProcess::nullDevice());
        process_->start(QIODevice::ReadWrite);
        if (!process_->waitForStarted(kStartMs)) {
            *error = QStringLiteral("Metafiles cannot be shown: %1").arg(process_->errorString());
            process_.reset();
            return false;
        }
        return true;
    }

    void end()
    {
        if (!process_)
            return;
        process_->closeWriteChannel();  // the helper ends at the end of its input
        if (!process_->waitForFinished(200))
            process_->kill(), process_->waitForFinished(kStartMs);
        process_.reset();
        jobs_ = 0;
    }

    Picture drawHere(const MetafileJob &job, bool *crashed)
    {
        *crashed = false;
        idle_->stop();
        if (jobs_ >= kJobsPerHelper)
            end();
        const auto superseded = [&job] { return job.request.superseded && job.request.superseded(); };
        QString error;
        if (!ensureRunning(&error))
            return failure(error);
        const bool fresh = jobs_ == 0;
        ++jobs_;
        writeFrame(process_.get(), packMetafileJob(job));
        QElapsedTimer clock;
        clock.start();
        QByteArray reply;
        std::optional<quint64> length;
        for (;;) {
            reply += process_->readAllStandardOutput();
            if (!length) {
                length = announcedFrameLength(reply);
                if (length && *length > quint64(kMaxFrameBytes))
                    break;
            }
            if (length && quint64(reply.size()) >= 8 + *length)
                break;
            if (process_->state() != QProcess::Running)
                break;
            if (superseded() || clock.hasExpired(kDrawMs)) {
                const bool newer = superseded();
                process_->kill();  // a fresh one serves the next request
                process_->waitForFinished(kStartMs);
                process_.reset();
                jobs_ = 0;
                return failure(newer ? QStringLiteral("A newer picture was asked for.")
                                     : QStringLiteral("The metafile takes too long to draw."));
            }
            process_->waitForReadyRead(kPollMs);
        }
        if (!length || quint64(reply.size()) != 8 + *length) {
            *crashed = !fresh && process_->state() != QProcess::Running;
            end();  // it failed, or said more than it should: start afresh
            return failure(QStringLiteral("The metafile cannot be drawn."));
        }
        idle_->start();
        const std::optional<Picture> picture = readDrawingReply(reply);
        return picture ? *picture : failure(QStringLiteral("The metafile cannot be drawn."));
    }

    QMutex callers_;
    std::unique_ptr<QProcess> process_;
    QTimer *idle_ = nullptr;
    int jobs_ = 0;  // drawn by the helper running now
};

}  // namespace

Picture renderMetafile(const QByteArray &bytes, const PictureRequest &request, bool emf)
{
    if (request.superseded && request.superseded())
        return failure(QStringLiteral("A newer picture was asked for."));
    return MetafileHelper::instance().draw({bytes, request, emf});
}
