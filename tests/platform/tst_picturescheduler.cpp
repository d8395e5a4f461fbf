#include "platform/picturescheduler.h"

#include <QDeadlineTimer>
#include <QMutex>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <algorithm>
#include <atomic>

namespace {

// "first" is held until the test lets it go, to line requests up behind it;
// "slow" works until it is told it is superseded (or five seconds pass);
// "nearly" says it is nine tenths done and "held…" one twentieth, then wait
// for the gate, the latter stopping (and giving nothing) when told to.
class GatedLoader : public PictureLoader {
public:
    Picture load(const PictureRequest &request) const override
    {
        Picture p;
        if (request.path == QLatin1String("first")) {
            started.release();
            gate.acquire();
        } else if (request.path == QLatin1String("nearly")) {
            if (request.progress)
                request.progress(0.9);
            started.release();
            while (!gate.tryAcquire(1, 1))
                nearlyStopped = nearlyStopped || (request.superseded && request.superseded());
        } else if (request.path.startsWith(QLatin1String("held"))) {
            if (request.progress)
                request.progress(0.05);
            started.release();
            bool stopped = false;
            while (!stopped && !gate.tryAcquire(1, 1))
                stopped = request.superseded && request.superseded();
            QMutexLocker lock(&mutex);
            if (stopped) {
                stoppedPaths.append(request.path);
                loadedPaths.append(request.path);
                return p;  // a stopped decode gives nothing
            }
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
    mutable std::atomic<bool> nearlyStopped = false;
    mutable QStringList stoppedPaths;
    QStringList stopped() const
    {
        QMutexLocker lock(&mutex);
        return stoppedPaths;
    }
};

QString pathOf(const QList<QVariant> &signal) { return signal[0].value<PictureRequest>().path; }
Picture pictureOf(const QList<QVariant> &signal) { return signal[1].value<Picture>(); }

// One picture, "pic", at two sizes: asked for small (a preview), it is
// decoded slowly, reporting little progress, until told to stop; asked for
// at its natural size, it comes at once, 400 x 300 and blue, unless held.
class OnePictureLoader : public PictureLoader {
public:
    Picture load(const PictureRequest &request) const override
    {
        Picture p;
        const bool small = !request.targetPixels.isEmpty();
        started.release();
        if (small) {
            if (request.progress)
                request.progress(0.1);
            const QDeadlineTimer deadline(5000);
            while (!(request.superseded && request.superseded()) && !deadline.hasExpired())
                QThread::yieldCurrentThread();
            ++smallDecodes;
            p.error = QStringLiteral("stopped");
            return p;
        }
        if (holdLarge)
            gate.acquire();
        ++largeDecodes;
        p.ok = true;
        p.image = QImage(400, 300, QImage::Format_RGB32);
        p.image.fill(Qt::blue);
        p.naturalPixels = QSize(400, 300);
        p.naturalTwips = QSizeF(6000, 4500);
        return p;
    }
    Picture probe(const PictureRequest &) const override { return {}; }
    bool holdLarge = false;
    mutable QSemaphore started;
    mutable QSemaphore gate;
    mutable std::atomic<int> smallDecodes = 0;
    mutable std::atomic<int> largeDecodes = 0;
};

// Gives a red stand-in, then the blue picture itself.
class StandInLoader : public PictureLoader {
public:
    Picture load(const PictureRequest &request) const override
    {
        Picture p;
        p.ok = true;
        p.naturalPixels = QSize(8, 8);
        p.image = QImage(8, 8, QImage::Format_RGB32);
        if (request.standIn) {
            p.image.fill(Qt::red);
            request.standIn(p);
        }
        p.image = QImage(8, 8, QImage::Format_RGB32);
        p.image.fill(Qt::blue);
        return p;
    }
    Picture probe(const PictureRequest &) const override { return {}; }
};

}  // namespace

class TestPictureScheduler : public QObject {
    Q_OBJECT
private slots:
    // Keys held down in a list, one thread: the decode under way is still
    // shown when it finishes, the newest request comes next, and those
    // passed over in between are never loaded.
    void aFinishedDecodeIsDeliveredAndTheNewestComesNext()
    {
        GatedLoader loader;
        PictureScheduler scheduler(std::make_shared<PictureWorkers>(loader, 1));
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

    // Two threads: the newest starts at once beside a decode that will not
    // stop, and is shown; the older one, finishing after it, is not shown
    // over it.
    void theNewestStartsAtOnceOnAFreeThread()
    {
        GatedLoader loader;
        PictureScheduler scheduler(std::make_shared<PictureWorkers>(loader, 2));
        QSignalSpy delivered(&scheduler, &PictureScheduler::loaded);
        scheduler.request({QStringLiteral("first"), {}, 15});
        QVERIFY(loader.started.tryAcquire(1, 5000));
        scheduler.request({QStringLiteral("newest"), {}, 15});
        QTRY_COMPARE(delivered.size(), 1);  // while "first" is still held
        QCOMPARE(pathOf(delivered[0]), QStringLiteral("newest"));
        loader.gate.release();
        QTRY_COMPARE(loader.loaded().size(), 2);
        scheduler.request({QStringLiteral("after"), {}, 15});
        QTRY_COMPARE(delivered.size(), 2);
        QCOMPARE(pathOf(delivered[1]), QStringLiteral("after"));  // nothing of "first" came between
    }

    // A long decode overtaken by a newer request is told to stop, and what it
    // gives up is not delivered.
    void aLongDecodeIsStoppedWhenSuperseded_data()
    {
        QTest::addColumn<int>("threads");
        QTest::newRow("one thread") << 1;
        QTest::newRow("two threads") << 2;
    }
    void aLongDecodeIsStoppedWhenSuperseded()
    {
        QFETCH(int, threads);
        GatedLoader loader;
        PictureScheduler scheduler(std::make_shared<PictureWorkers>(loader, threads));
        QSignalSpy delivered(&scheduler, &PictureScheduler::loaded);
        scheduler.request({QStringLiteral("slow"), {}, 15});
        QVERIFY(loader.started.tryAcquire(1, 5000));
        scheduler.request({QStringLiteral("next"), {}, 15});
        QTRY_COMPARE(delivered.size(), 1);
        QCOMPARE(pathOf(delivered[0]), QStringLiteral("next"));
        QTRY_VERIFY(loader.slowStopped);
        QTRY_COMPARE(loader.loaded().size(), 2);
        QStringList loaded = loader.loaded();
        loaded.sort();
        QCOMPARE(loaded, (QStringList{"next", "slow"}));
        QCOMPARE(delivered.size(), 1);
    }

    // A decode that is nearly done when it is overtaken is not stopped.
    void aNearlyDoneDecodeIsNotStopped()
    {
        GatedLoader loader;
        PictureScheduler scheduler(std::make_shared<PictureWorkers>(loader, 2));
        QSignalSpy delivered(&scheduler, &PictureScheduler::loaded);
        scheduler.request({QStringLiteral("nearly"), {}, 15});
        QVERIFY(loader.started.tryAcquire(1, 5000));
        scheduler.request({QStringLiteral("next"), {}, 15});
        QTRY_COMPARE(delivered.size(), 1);  // beside it, on the other thread
        QCOMPARE(pathOf(delivered[0]), QStringLiteral("next"));
        QVERIFY(!loader.nearlyStopped);
        loader.gate.release();
        QTRY_COMPARE(loader.loaded().size(), 2);
    }

    // Keys held down: once requests have come for a quarter of a decode with nothing
    // new shown, the decode furthest along is kept to its end while the
    // newest starts beside it, so that pictures keep coming; the ones
    // between are stopped.
    void whileRequestsKeepComingOneDecodeFinishes()
    {
        GatedLoader loader;
        PictureScheduler scheduler(std::make_shared<PictureWorkers>(loader, 2));
        QSignalSpy delivered(&scheduler, &PictureScheduler::loaded);
        scheduler.request({QStringLiteral("held1"), {}, 15});
        QVERIFY(loader.started.tryAcquire(1, 5000));
        // Time passes as keys go by, with nothing new shown: no thread is
        // waited for here, the clock only has to move on.
        QTest::qWait(PictureWorkers::kFirstDecodeMs);
        scheduler.request({QStringLiteral("held2"), {}, 15});
        QVERIFY(loader.started.tryAcquire(1, 5000));  // beside held1
        scheduler.request({QStringLiteral("held3"), {}, 15});
        QTRY_COMPARE(loader.stopped(), QStringList{QStringLiteral("held2")});
        QVERIFY(loader.started.tryAcquire(1, 5000));  // held3, beside held1 still
        loader.gate.release(2);
        QTRY_COMPARE(loader.loaded().size(), 3);  // held2 as it stopped, then held1 and held3
        QTRY_VERIFY(!delivered.isEmpty() && pathOf(delivered.last()) == QLatin1String("held3"));
        // held1 is shown if it came first; coming after held3, it is older
        // than what shows, and is not shown over it.
        QVERIFY(delivered.size() <= 2);
        if (delivered.size() == 2)
            QCOMPARE(pathOf(delivered[0]), QStringLiteral("held1"));
        QCOMPARE(loader.stopped(), QStringList{QStringLiteral("held2")});
    }

    void cancelDeliversNothing()
    {
        GatedLoader loader;
        PictureScheduler scheduler(std::make_shared<PictureWorkers>(loader, 1));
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

    // A double click on a picture whose preview is still being decoded: the
    // larger request stops the preview's decode and serves the preview from
    // its own, scaled; one decode of the picture in all. Asked the other way
    // round, the small request rides on the large decode under way.
    void oneDecodeServesThePreviewAndTheViewer_data()
    {
        QTest::addColumn<bool>("previewFirst");
        QTest::newRow("the preview first, then the viewer") << true;
        QTest::newRow("the viewer first, then the preview") << false;
    }
    void oneDecodeServesThePreviewAndTheViewer()
    {
        QFETCH(bool, previewFirst);
        OnePictureLoader loader;
        loader.holdLarge = !previewFirst;
        auto workers = std::make_shared<PictureWorkers>(loader, 2);
        PictureScheduler preview(workers);
        PictureScheduler viewer(workers);
        QSignalSpy previewDelivered(&preview, &PictureScheduler::loaded);
        QSignalSpy viewerDelivered(&viewer, &PictureScheduler::loaded);
        const PictureRequest small{QStringLiteral("pic"), QSize(87, 87), 15};
        const PictureRequest large{QStringLiteral("pic"), QSize(), 15};
        if (previewFirst) {
            preview.request(small);
            QVERIFY(loader.started.tryAcquire(1, 5000));
            viewer.request(large);
        } else {
            viewer.request(large);
            QVERIFY(loader.started.tryAcquire(1, 5000));
            preview.request(small);
            loader.gate.release();
        }
        QTRY_COMPARE(viewerDelivered.size(), 1);
        QTRY_COMPARE(previewDelivered.size(), 1);
        QCOMPARE(pictureOf(viewerDelivered[0]).image.size(), QSize(400, 300));
        const Picture derived = pictureOf(previewDelivered[0]);
        QVERIFY(derived.ok);
        QCOMPARE(derived.image.size(), QSize(87, 87));
        QCOMPARE(derived.image.pixel(40, 40), qRgb(0, 0, 255));
        QCOMPARE(derived.naturalPixels, QSize(400, 300));
        QCOMPARE(loader.largeDecodes.load(), 1);
        // The preview's own decode, if it began, was stopped and gave nothing.
        QTRY_COMPARE(loader.smallDecodes.load(), previewFirst ? 1 : 0);
    }

    // A stand-in comes first and the picture itself replaces it.
    void theStandInIsReplacedByThePicture()
    {
        StandInLoader loader;
        PictureScheduler scheduler(std::make_shared<PictureWorkers>(loader, 1));
        QSignalSpy delivered(&scheduler, &PictureScheduler::loaded);
        scheduler.request({QStringLiteral("photo"), QSize(8, 8), 15});
        QTRY_COMPARE(delivered.size(), 2);
        QVERIFY(pictureOf(delivered[0]).standIn);
        QCOMPARE(pictureOf(delivered[0]).image.pixel(4, 4), qRgb(255, 0, 0));
        QVERIFY(!pictureOf(delivered[1]).standIn);
        QCOMPARE(pictureOf(delivered[1]).image.pixel(4, 4), qRgb(0, 0, 255));
    }

    // Each worker thread runs until its workers end, and a queue that goes
    // first leaves them working for the others.
    void aQueueGoingLeavesTheWorkersToTheOthers()
    {
        GatedLoader loader;
        auto workers = std::make_shared<PictureWorkers>(loader, 2);
        QCOMPARE(workers->threadCount(), 2);
        PictureScheduler staying(workers);
        QSignalSpy delivered(&staying, &PictureScheduler::loaded);
        {
            PictureScheduler going(workers);
            going.request({QStringLiteral("slow"), {}, 15});
            QVERIFY(loader.started.tryAcquire(1, 5000));
        }
        QTRY_VERIFY(loader.slowStopped);
        staying.request({QStringLiteral("photo"), {}, 15});
        QTRY_COMPARE(delivered.size(), 1);
        QCOMPARE(pathOf(delivered[0]), QStringLiteral("photo"));
    }
};

QTEST_GUILESS_MAIN(TestPictureScheduler)
#include "tst_picturescheduler.moc"
