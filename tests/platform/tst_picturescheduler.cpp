#include "platform/picturescheduler.h"

#include <QDeadlineTimer>
#include <QMutex>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <atomic>

namespace {

// "first" is held until the test lets it go, to line requests up behind it;
// "slow" works until it is told it is superseded (or five seconds pass).
class GatedLoader : public PictureLoader {
public:
    Picture load(const PictureRequest &request) const override
    {
        Picture p;
        if (request.path == QLatin1String("first")) {
            started.release();
            gate.acquire();
        } else if (request.path == QLatin1String("slow")) {
            started.release();
            const QDeadlineTimer deadline(5000);
            while (!(request.superseded && request.superseded()) && !deadline.hasExpired())
                QThread::yieldCurrentThread();
            slowStopped = !deadline.hasExpired();
        }
        QMutexLocker lock(&mutex);
        loadedPaths.append(request.path);
        p.ok = request.path != QLatin1String("slow") || !slowStopped;
        p.error = request.path;
        return p;
    }
    Picture probe(const PictureRequest &) const override { return {}; }
    QStringList loaded() const
    {
        QMutexLocker lock(&mutex);
        return loadedPaths;
    }
    mutable QSemaphore started;
    mutable QSemaphore gate;
    mutable QMutex mutex;
    mutable QStringList loadedPaths;
    mutable std::atomic<bool> slowStopped = false;
};

QString pathOf(const QList<QVariant> &signal) { return signal[0].value<PictureRequest>().path; }

}  // namespace

class TestPictureScheduler : public QObject {
    Q_OBJECT
private slots:
    // Keys held down in a list: the decode under way is still shown when it
    // finishes, the newest request comes next, and those passed over in
    // between are never loaded.
    void aFinishedDecodeIsDeliveredAndTheNewestComesNext()
    {
        GatedLoader loader;
        PictureScheduler scheduler(loader);
        QSignalSpy delivered(&scheduler, &PictureScheduler::loaded);
        scheduler.request({QStringLiteral("first"), {}, 15});
        QVERIFY(loader.started.tryAcquire(1, 5000));  // under way, held at the gate
        for (int i = 0; i < 20; ++i)
            scheduler.request({QStringLiteral("photo%1").arg(i), {}, 15});
        loader.gate.release();
        QTRY_COMPARE(delivered.size(), 2);
        QCOMPARE(pathOf(delivered[0]), QStringLiteral("first"));
        QCOMPARE(pathOf(delivered[1]), QStringLiteral("photo19"));
        QCOMPARE(loader.loaded(), (QStringList{"first", "photo19"}));
    }

    // A long decode overtaken by a newer request is told to stop, and what it
    // gives up is not delivered.
    void aLongDecodeIsStoppedWhenSuperseded()
    {
        GatedLoader loader;
        PictureScheduler scheduler(loader);
        QSignalSpy delivered(&scheduler, &PictureScheduler::loaded);
        scheduler.request({QStringLiteral("slow"), {}, 15});
        QVERIFY(loader.started.tryAcquire(1, 5000));
        scheduler.request({QStringLiteral("next"), {}, 15});
        QTRY_COMPARE(delivered.size(), 1);
        QCOMPARE(pathOf(delivered[0]), QStringLiteral("next"));
        QVERIFY(loader.slowStopped);
        QCOMPARE(loader.loaded(), (QStringList{"slow", "next"}));
    }

    void cancelDeliversNothing()
    {
        GatedLoader loader;
        PictureScheduler scheduler(loader);
        QSignalSpy delivered(&scheduler, &PictureScheduler::loaded);
        scheduler.request({QStringLiteral("first"), {}, 15});
        QVERIFY(loader.started.tryAcquire(1, 5000));
        scheduler.cancel();
        loader.gate.release();
        QTRY_COMPARE(loader.loaded().size(), 1);
        // One decode at a time, delivered in order: a request after it comes
        // back after anything the cancelled one could still deliver.
        scheduler.request({QStringLiteral("after"), {}, 15});
        QTRY_COMPARE(delivered.size(), 1);
        QCOMPARE(pathOf(delivered[0]), QStringLiteral("after"));
    }
};

QTEST_GUILESS_MAIN(TestPictureScheduler)
#include "tst_picturescheduler.moc"
