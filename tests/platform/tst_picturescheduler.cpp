#include "platform/picturescheduler.h"

#include <QMutex>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>
#include <atomic>

namespace {

// Holds the first load until the test lets it go, to line requests up behind it.
class GatedLoader : public PictureLoader {
public:
    Picture load(const PictureRequest &request) const override
    {
        if (request.path == QLatin1String("first")) {
            gate.acquire();
            firstSuperseded = request.superseded && request.superseded();
        }
        QMutexLocker lock(&mutex);
        loadedPaths.append(request.path);
        Picture p;
        p.ok = true;
        p.error = request.path;
        return p;
    }
    Picture probe(const PictureRequest &) const override { return {}; }
    mutable QSemaphore gate;
    mutable QMutex mutex;
    mutable QStringList loadedPaths;
    mutable std::atomic<bool> firstSuperseded = false;
};

}  // namespace

class TestPictureScheduler : public QObject {
    Q_OBJECT
private slots:
    void newestWins()
    {
        GatedLoader loader;
        PictureScheduler scheduler(loader);
        QSignalSpy delivered(&scheduler, &PictureScheduler::loaded);
        scheduler.request({QStringLiteral("first"), {}, 15});
        QTest::qWait(20);  // the first is under way, held at the gate
        for (int i = 0; i < 20; ++i)
            scheduler.request({QStringLiteral("photo%1").arg(i), {}, 15});
        loader.gate.release();
        QTRY_COMPARE(delivered.size(), 1);
        QTest::qWait(50);
        QCOMPARE(delivered.size(), 1);
        QCOMPARE(delivered[0][0].value<PictureRequest>().path, QStringLiteral("photo19"));
        QMutexLocker lock(&loader.mutex);
        QCOMPARE(loader.loadedPaths, (QStringList{"first", "photo19"}));  // the stale ones never ran
        QVERIFY(loader.firstSuperseded);  // and the one under way was told it could stop
    }

    void cancelDeliversNothing()
    {
        GatedLoader loader;
        PictureScheduler scheduler(loader);
        QSignalSpy delivered(&scheduler, &PictureScheduler::loaded);
        scheduler.request({QStringLiteral("first"), {}, 15});
        scheduler.cancel();
        loader.gate.release();
        QTest::qWait(100);
        QCOMPARE(delivered.size(), 0);
    }
};

QTEST_GUILESS_MAIN(TestPictureScheduler)
#include "tst_picturescheduler.moc"
