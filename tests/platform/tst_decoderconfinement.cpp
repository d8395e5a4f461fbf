// The decoder threads' sandbox: a hostile decoder, built into this test
// alone, runs where the real decoders run and tries what a picture that took
// over a decoder would. Each attempt must be refused, the program must go
// on, and the picture must count as unreadable. The kernel's own account of
// the threads (/proc/self/task/<tid>/status) must show them confined while
// the other threads keep their rights.
#include "platform/filepictureloader.h"
#include "platform/picturescheduler.h"
#include "platform/pictures/decoderconfinement.h"
#include "platform/pictures/memorybudget.h"
#include "platform/pictures/picturedecoder.h"
#include "threadstatus.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <vector>
#include <chrono>
#include <atomic>
#include <optional>
#include <cerrno>
#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char **environ;

namespace {

pid_t threadId() { return pid_t(::syscall(SYS_gettid)); }

// A field of this process's thread's status: "Seccomp", "NoNewPrivs".
QByteArray statusField(pid_t tid, const QByteArray &name) { return threadStatusField(::getpid(), tid, name); }

// The threads named as the decoder threads name themselves.
QList<pid_t> decoderThreads()
{
    QList<pid_t> found;
    for (const QString &tid : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(QStringLiteral("/proc/self/task/%1/comm").arg(tid));
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == "tarnivox-decode")
            found << pid_t(tid.toInt());
    }
    return found;
}

bool kernelConfinesThreads()
{
    const long landlock = ::syscall(SYS_landlock_create_ruleset, nullptr, 0, 1 /* version */);
    return landlock >= 1 && !statusField(threadId(), "Seccomp").isEmpty();
}

// What a hostile decoder did: whether its attempt succeeded, and the error.
struct Attempt {
    bool succeeded = false;
    int error = 0;
};

enum class Hostile { ReadPasswords, CreateFile, ConnectSocket, StartProgram };

}  // namespace

Q_DECLARE_METATYPE(Hostile)

namespace {

// Tries `what` from inside the decoder. A success is made into a readable
// "picture" (what a real exploit would do with what it got).
Picture hostileDecode(Hostile what, const QString &folder, Attempt *attempt)
{
    errno = 0;
    switch (what) {
    case Hostile::ReadPasswords: {
        const int fd = ::open("/etc/passwd", O_RDONLY | O_CLOEXEC);
        attempt->succeeded = fd >= 0;
        attempt->error = errno;
        if (fd >= 0)
            ::close(fd);
        break;
    }
    case Hostile::CreateFile: {
        const QByteArray path = QFile::encodeName(folder + QStringLiteral("/made-by-a-decoder"));
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        attempt->succeeded = fd >= 0;
        attempt->error = errno;
        if (fd >= 0)
            ::close(fd);
        break;
    }
    case Hostile::ConnectSocket: {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        attempt->error = errno;
        if (fd >= 0) {
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_port = htons(9);
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            // Refused by nobody listening is still a connection attempted.
            attempt->succeeded = ::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0
                                 || errno == ECONNREFUSED;
            attempt->error = errno;
            ::close(fd);
        }
        break;
    }
    case Hostile::StartProgram: {
        pid_t child = 0;
        char program[] = "/bin/true";
        char *argv[] = {program, nullptr};
        const int failed = ::posix_spawn(&child, program, nullptr, nullptr, argv, environ);
        attempt->succeeded = failed == 0;
        attempt->error = failed;
        if (failed == 0)
            ::waitpid(child, nullptr, 0);
        break;
    }
    }
    Picture picture;
    if (attempt->succeeded) {
        picture.image = QImage(1, 1, QImage::Format_RGB32);
        picture.naturalPixels = picture.image.size();
        picture.ok = true;
    } else {
        picture.error = QStringLiteral("refused: %1").arg(QString::fromLocal8Bit(strerror(attempt->error)));
    }
    return picture;
}

QByteArray smallJpeg(const QSize &size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");
    return bytes;
}

}  // namespace

class TestDecoderConfinement : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        if (!kernelConfinesThreads())
            QSKIP("this kernel offers no Landlock or no seccomp: the decoders run unconfined here");
        QVERIFY2(qEnvironmentVariableIntValue("TARNIVOX_UNCONFINED") != 1, "the tests check the confined decoders");
    }

    void hostileDecoderIsRefused_data()
    {
        QTest::addColumn<Hostile>("what");
        QTest::newRow("open /etc/passwd") << Hostile::ReadPasswords;
        QTest::newRow("create a file") << Hostile::CreateFile;
        QTest::newRow("connect a socket") << Hostile::ConnectSocket;
        QTest::newRow("start /bin/true") << Hostile::StartProgram;
    }

    void hostileDecoderIsRefused()
    {
        QFETCH(Hostile, what);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        // The same attempt on this thread succeeds: the refusal below is the
        // sandbox's, not the machine's.
        {
            Attempt free;
            QVERIFY2(hostileDecode(what, folder.path(), &free).ok, qPrintable(QString::number(free.error)));
            QVERIFY(QFile::remove(folder.filePath(QStringLiteral("made-by-a-decoder"))) == (what == Hostile::CreateFile));
        }
        Attempt attempt;
        const Picture picture = decodeConfined([&] { return hostileDecode(what, folder.path(), &attempt); });
        QVERIFY2(!attempt.succeeded, "the decoder thread was let do it");
        QVERIFY2(attempt.error == EPERM || attempt.error == EACCES, qPrintable(QString::number(attempt.error)));
        QVERIFY(!picture.ok);
        QVERIFY(picture.image.isNull());
        QVERIFY(!QFile::exists(folder.filePath(QStringLiteral("made-by-a-decoder"))));
        // The program goes on: the next picture decodes where this one failed.
        const Picture next = decodePicture(smallJpeg(QSize(40, 30)), {QString(), QSize(), 15});
        QVERIFY2(next.ok, qPrintable(next.error));
        QCOMPARE(next.image.size(), QSize(40, 30));
    }

    void decoderThreadIsConfinedWhileDecoding()
    {
        std::atomic<pid_t> decoder = 0;
        std::mutex mutex;
        std::condition_variable released;
        bool release = false;
        std::atomic<pid_t> caller = 0;
        Picture picture;
        // The decode is asked for by a thread of its own, as the picture
        // scheduler's worker asks, while this thread looks at both.
        std::thread asking([&] {
            caller = threadId();
            picture = decodeConfined([&] {
                decoder = threadId();
                std::unique_lock lock(mutex);
                released.wait(lock, [&] { return release; });
                Picture decoded;
                decoded.error = QStringLiteral("a test decode");
                return decoded;
            });
        });
        QTRY_VERIFY_WITH_TIMEOUT(decoder.load() != 0, 20000);
        const QByteArray decoderSeccomp = statusField(decoder, "Seccomp");
        const QByteArray decoderNoNewPrivs = statusField(decoder, "NoNewPrivs");
        const QByteArray callerSeccomp = statusField(caller, "Seccomp");
        const QByteArray mainSeccomp = statusField(threadId(), "Seccomp");
        const QByteArray mainNoNewPrivs = statusField(threadId(), "NoNewPrivs");
        {
            std::lock_guard lock(mutex);
            release = true;
        }
        released.notify_all();
        asking.join();
        QVERIFY(decoder.load() != caller.load());
        QCOMPARE(decoderSeccomp, QByteArray("2"));
        QCOMPARE(decoderNoNewPrivs, QByteArray("1"));
        QCOMPARE(callerSeccomp, QByteArray("0"));
        QCOMPARE(mainSeccomp, QByteArray("0"));
        QCOMPARE(mainNoNewPrivs, QByteArray("0"));
        QVERIFY(decoderThreads().contains(decoder.load()));
        QVERIFY(!picture.ok);
    }

    // Through the scheduler and the file loader, as a view asks: the picture
    // is decoded, and every decoder thread there is stays confined.
    void filesDecodeOnConfinedThreads()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString path = folder.filePath(QStringLiteral("photo.jpg"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(smallJpeg(QSize(320, 200)));
        file.close();
        FilePictureLoader loader;
        PictureScheduler scheduler(loader);
        std::optional<Picture> delivered;
        connect(&scheduler, &PictureScheduler::loaded, this, [&](const PictureRequest &, const Picture &picture) {
            delivered = picture;
        });
        scheduler.request({path, QSize(160, 100), 15});
        QTRY_VERIFY_WITH_TIMEOUT(delivered.has_value(), 20000);
        const Picture picture = *delivered;
        QVERIFY2(picture.ok, qPrintable(picture.error));
        QCOMPARE(picture.image.size(), QSize(160, 100));
        const QList<pid_t> decoders = decoderThreads();
        QVERIFY(!decoders.isEmpty());
        for (const pid_t tid : decoders) {
            QCOMPARE(statusField(tid, "Seccomp"), QByteArray("2"));
            QCOMPARE(statusField(tid, "NoNewPrivs"), QByteArray("1"));
        }
        QCOMPARE(statusField(threadId(), "Seccomp"), QByteArray("0"));
    }

    // The decoder thread measures against the caller's budget: it cannot
    // read the process's limits itself.
    void budgetIsTheCallers()
    {
        const qint64 small = qint64(3) << 20;
        const PictureBudgetScope budget(small);
        qint64 seen = 0;
        QVERIFY(runConfined([&] { seen = pictureMemoryBudget(); }));
        QCOMPARE(seen, small);
        // A JPEG is decoded there at the scale that fits that budget, where
        // the machine's would take it whole.
        const Picture picture = decodePicture(smallJpeg(QSize(2400, 1600)), {QString(), QSize(), 15});
        QVERIFY2(picture.ok, qPrintable(picture.error));
        QVERIFY(picture.image.width() < 2400);
        QVERIFY(qint64(picture.image.sizeInBytes()) <= small);
    }

    // Decodes asked for at the same moment run at the same time, each on a
    // thread of its own, though a thread sits idle when they come: each job
    // here waits (five seconds at most) for all to have begun, which two
    // sharing one thread never do. The callers are
    // let go together, so that the later requests come before the idle
    // thread has woken for the first (the threads made stay, so only the
    // first rounds can meet too few).
    void decodesAskedTogetherRunTogether()
    {
        QVERIFY(runConfined([] {}));  // a thread made, and idle
        for (int round = 0; round < 20; ++round) {
            constexpr int kTogether = 3;
            std::atomic<bool> go{false};
            std::atomic<int> begun{0};
            std::atomic<int> together{0};
            const auto job = [&] {
                ++begun;
                for (int waited = 0; waited < 5000 && begun < kTogether; ++waited)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                together += begun >= kTogether;
            };
            std::vector<std::thread> callers;
            for (int i = 0; i < kTogether; ++i)
                callers.emplace_back([&] {
                    while (!go)
                        std::this_thread::yield();
                    QVERIFY(runConfined(job));
                });
            go = true;
            for (std::thread &t : callers)
                t.join();
            QVERIFY2(together == kTogether, qPrintable(QStringLiteral("round %1: %2 of %3 decodes ran beside the others")
                                                          .arg(round)
                                                          .arg(together.load())
                                                          .arg(kTogether)));
        }
    }

    // A decode split in two runs its halves at once, on two decoder threads,
    // both confined: each half waits (five seconds at most) for the other
    // to have begun.
    void aSplitDecodeRunsItsHalvesTogether()
    {
        if (QThread::idealThreadCount() < 2)
            QSKIP("one core: the halves run one after the other");
        QVERIFY(runConfined([] {}));  // the threads made: one busy below, one spare
        std::atomic<int> begun{0};
        std::atomic<pid_t> own{0}, beside{0};
        const auto half = [&](std::atomic<pid_t> &who) {
            who = threadId();
            ++begun;
            for (int waited = 0; waited < 5000 && begun < 2; ++waited)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        };
        QVERIFY(runConfined([&] { runSideBySide([&] { half(own); }, [&] { half(beside); }); }));
        QCOMPARE(begun.load(), 2);
        QVERIFY(own != beside);
        const QList<pid_t> decoders = decoderThreads();
        QVERIFY(decoders.contains(own.load()));
        QVERIFY(decoders.contains(beside.load()));
        if (kernelConfinesThreads())
            QCOMPARE(statusField(beside, "NoNewPrivs"), QByteArray("1"));
    }

    // More split decodes at once than there are decoder threads: every half
    // runs once and every decode ends, a half no thread took in time running
    // on its decode's own thread.
    void splitDecodesBeyondTheThreadsAllEnd()
    {
        constexpr int kDecodes = 24;
        std::atomic<int> owns{0}, besides{0};
        std::vector<std::thread> callers;
        for (int i = 0; i < kDecodes; ++i)
            callers.emplace_back([&] {
                QVERIFY(runConfined([&] {
                    runSideBySide(
                        [&] {
                            std::this_thread::sleep_for(std::chrono::milliseconds(2));
                            ++owns;
                        },
                        [&] { ++besides; });
                }));
            });
        for (std::thread &t : callers)
            t.join();
        QCOMPARE(owns.load(), kDecodes);
        QCOMPARE(besides.load(), kDecodes);
    }
};

QTEST_MAIN(TestDecoderConfinement)
#include "tst_decoderconfinement.moc"
