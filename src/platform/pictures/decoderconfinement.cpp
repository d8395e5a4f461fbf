#include "platform/pictures/decoderconfinement.h"

#include "platform/pictures/memorybudget.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImageReader>
#include <QThread>
#include <QThreadPool>
#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <thread>

#ifdef Q_OS_LINUX
#include <sys/prctl.h>
#endif

namespace {

thread_local bool decoderThread = false;

// Qt's image plugins the decoders use, loaded while a thread may still
// open files.
void loadImagePlugins()
{
    static std::once_flag once;
    std::call_once(once, [] {
        for (const char *format : {"bmp", "gif", "ico", "cur", "jpeg"}) {
            QByteArray bytes(16, '\0');
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::ReadOnly);
            QImageReader reader(&buffer, format);
            reader.canRead();
        }
    });
}

void sayOnce(const QString &what)
{
    static std::once_flag once;
    std::call_once(once, [&] { std::fprintf(stderr, "tarnivox: %s\n", qPrintable(what)); });
}

bool unconfinedAsked()
{
    static const bool asked = qEnvironmentVariableIntValue("TARNIVOX_UNCONFINED") == 1;
    return asked;
}

class DecoderThreads {
public:
    static DecoderThreads &instance()
    {
        static DecoderThreads threads;
        return threads;
    }

    ~DecoderThreads() { stop(); }

    bool run(const std::function<void()> &work)
    {
        Job job{&work, pictureMemoryBudget()};
        std::unique_lock lock(mutex_);
        if (stopping_)
            return false;
        queue_.push_back(&job);
        // A thread for every job waiting beyond the threads free to take one:
        // those waiting (a thread told of a job counts until it wakes, so two
        // jobs in a row would otherwise both go to it) and those starting.
        // And one to spare where there is a core for it: a decoder thread
        // cannot start threads, and a decode that splits in two hands its
        // second half to one already made.
        while (qsizetype(queue_.size()) + spare_ > idle_ + starting_ && threads_ < maxThreads()) {
            ++threads_;
            ++starting_;
            // One more thread in the pool for each of these that never returns.
            QThreadPool *pool = QThreadPool::globalInstance();
            pool->setMaxThreadCount(pool->maxThreadCount() + 1);
            pool->start([this] { serve(); });
        }
        wake_.notify_one();
        finished_.wait(lock, [&] { return job.done; });
        return true;
    }

    // On a decoder thread: `beside` goes to an idle decoder thread while this
    // one runs `own`; if none has taken it by the end of `own`, it runs here.
    // So a wait is only ever for a half that is running, never for a thread
    // that may not come.
    void runBeside(const std::function<void()> &own, const std::function<void()> &beside)
    {
        Job job{&beside, pictureMemoryBudget()};
        std::unique_lock lock(mutex_);
        const bool handed = !stopping_ && idle_ > qsizetype(queue_.size());
        if (handed) {
            queue_.push_back(&job);
            wake_.notify_one();
        }
        lock.unlock();
        own();
        lock.lock();
        const auto waiting = std::find(queue_.begin(), queue_.end(), &job);
        if (!handed || waiting != queue_.end()) {
            if (waiting != queue_.end())
                queue_.erase(waiting);
            lock.unlock();
            beside();
            return;
        }
        finished_.wait(lock, [&] { return job.done; });
    }

    void stop()
    {
        std::unique_lock lock(mutex_);
        stopping_ = true;
        wake_.notify_all();
        finished_.wait(lock, [&] { return threads_ == 0; });
    }

private:
    struct Job {
        const std::function<void()> *work;
        qint64 budget;
        bool done = false;
    };

    DecoderThreads()
    {
        // The global pool outlives these threads: made first, it is ended
        // after them; and the application's end, which waits for the pool,
        // ends them first.
        QThreadPool::globalInstance();
        // Read here, on a thread that may still ask the system.
        spare_ = QThread::idealThreadCount() > 1 ? 1 : 0;
        qAddPostRoutine([] { DecoderThreads::instance().stop(); });
    }

    // As many as decode at once: each picture view's worker and each
    // animation asks for one, and one waiting behind another view's long
    // decode would be late. A thread is made only when every one is busy.
    static constexpr int maxThreads() { return 8; }

    void serve()
    {
#ifdef Q_OS_LINUX
        ::prctl(PR_SET_NAME, "tarnivox-decode", 0, 0, 0);
#endif
        loadImagePlugins();
        if (const QString missing = confineDecoderThread(); !missing.isEmpty())
            sayOnce(QStringLiteral("picture decoders run without part of their sandbox (%1)").arg(missing));
        decoderThread = true;
        std::unique_lock lock(mutex_);
        --starting_;
        for (;;) {
            ++idle_;
            wake_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
            --idle_;
            if (queue_.empty())
                break;
            Job *job = queue_.front();
            queue_.pop_front();
            lock.unlock();
            {
                const PictureBudgetScope budget(job->budget);
                (*job->work)();
            }
            lock.lock();
            job->done = true;
            finished_.notify_all();
        }
        --threads_;
        finished_.notify_all();
    }

    std::mutex mutex_;
    std::condition_variable wake_, finished_;
    std::deque<Job *> queue_;
    int threads_ = 0;
    int idle_ = 0;      // waiting for a job
    int starting_ = 0;  // made, not yet waiting
    int spare_ = 0;     // idle threads kept beyond those asked for
    bool stopping_ = false;
};

}  // namespace

bool runConfined(const std::function<void()> &work)
{
    if (decoderThread) {
        work();
        return true;
    }
    if (unconfinedAsked()) {
        sayOnce(QStringLiteral("TARNIVOX_UNCONFINED=1: picture decoders run unconfined"));
        work();
        return true;
    }
    return DecoderThreads::instance().run(work);
}

void runSideBySide(const std::function<void()> &own, const std::function<void()> &beside)
{
    if (decoderThread) {
        DecoderThreads::instance().runBeside(own, beside);
        return;
    }
    // Unconfined (asked for, to measure what the confinement costs): the
    // same split, on a thread of its own.
    std::thread other(beside);
    own();
    other.join();
}

Picture decodeConfined(const std::function<Picture()> &decode)
{
    Picture picture;
    if (!runConfined([&] { picture = decode(); }))
        picture.error = QStringLiteral("The picture could not be decoded: the program is ending.");
    return picture;
}

bool onDecoderThread() { return decoderThread; }
