#include "picturefixtures.h"
#include "platform/filepictureloader.h"
#include "platform/picturescheduler.h"
#include "sandbox.h"
#include "ui/controls/pictureview.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace {

QColor centreOf(PictureView &view) { return view.grab().toImage().pixelColor(view.width() / 2, view.height() / 2); }
bool reddish(const QColor &c) { return c.red() > 200 && c.green() < 60 && c.blue() < 60; }

}  // namespace

class TestPictureView : public QObject {
    Q_OBJECT
private slots:
    // The window keeps answering (a timer keeps firing) while a metafile
    // that takes seconds is drawn.
    void theWindowAnswersWhileASlowMetafileIsDrawn()
    {
        Sandbox box;
        QVERIFY(box.writeBytes("slow.wmf", fixtures::slowWmf(60)));
        FilePictureLoader loader;
        PictureSchedulers pictures(loader);
        PictureView view(pictures, 15);
        view.resize(200, 100);
        QSignalSpy loaded(&view, &PictureView::loaded);
        QElapsedTimer sinceTick;
        qint64 longestGapMs = 0;
        int ticks = 0;
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [&] {
            if (ticks++ > 0)
                longestGapMs = std::max(longestGapMs, sinceTick.elapsed());
            sinceTick.start();
        });
        timer.start(10);
        view.showPicture(box.file(QStringLiteral("slow.wmf")), {});
        QTRY_VERIFY_WITH_TIMEOUT(loaded.size() == 1, 20000);
        QVERIFY2(ticks >= 5, qPrintable(QString::number(ticks)));
        // Not a measure of speed: a window frozen by the drawing would miss
        // every tick until it ends.
        QVERIFY2(longestGapMs < 1000, qPrintable(QString::number(longestGapMs)));
    }

    // A picture that fails after the view was resized for it leaves the view
    // blank, not the last picture stretched to the new size; at the same
    // size, the last picture stays.
    void aFailedPictureLeavesNoStretchedStandIn()
    {
        Sandbox box;
        QVERIFY(box.writeBytes("red.bmp", fixtures::bmp(40, 40)));
        QVERIFY(box.writeBytes("bad.bmp", QByteArray("BM") + QByteArray(60, '\0')));
        FilePictureLoader loader;
        PictureSchedulers pictures(loader);
        PictureView view(pictures, 15);
        view.resize(40, 40);
        QSignalSpy loaded(&view, &PictureView::loaded);
        QSignalSpy failed(&view, &PictureView::failed);
        view.showPicture(box.file(QStringLiteral("red.bmp")), {});
        QTRY_COMPARE(loaded.size(), 1);
        QVERIFY(reddish(view.grab().toImage().pixelColor(5, 20)));
        view.showPicture(box.file(QStringLiteral("bad.bmp")), {});
        QTRY_COMPARE(failed.size(), 1);
        QVERIFY(reddish(view.grab().toImage().pixelColor(5, 20)));
        view.resize(80, 80);
        view.showPicture(box.file(QStringLiteral("bad.bmp")), QSize(80, 80));
        QTRY_COMPARE(failed.size(), 2);
        QVERIFY(!reddish(view.grab().toImage().pixelColor(5, 20)));
    }

    // A picture shown at its natural size keeps that size when the view
    // grows under it (the viewer sizes the view for the next file before
    // that file is read, and a file that then fails leaves the view so):
    // it is never stretched to a size that was meant for another.
    void aNaturalSizePictureIsNeverStretched()
    {
        Sandbox box;
        QVERIFY(box.writeBytes("red.bmp", fixtures::bmp(40, 40)));  // left half red
        QVERIFY(box.writeBytes("bad.bmp", QByteArray("BM") + QByteArray(60, '\0')));
        FilePictureLoader loader;
        PictureSchedulers pictures(loader);
        PictureView view(pictures, 15);
        view.resize(40, 40);
        QSignalSpy loaded(&view, &PictureView::loaded);
        QSignalSpy failed(&view, &PictureView::failed);
        view.showPicture(box.file(QStringLiteral("red.bmp")), {});
        QTRY_COMPARE(loaded.size(), 1);
        view.showPicture(box.file(QStringLiteral("bad.bmp")), {});
        QTRY_COMPARE(failed.size(), 1);
        view.resize(160, 160);
        const QImage shown = view.grab().toImage();
        QVERIFY(reddish(shown.pixelColor(5, 20)));     // its own 40 x 40, where it was
        QVERIFY(!reddish(shown.pixelColor(30, 100)));  // not stretched down
        QVERIFY(!reddish(shown.pixelColor(60, 20)));   // nor across
    }

    // An animation plays its frames in turn.
    void anAnimationPlays()
    {
        Sandbox box;
        QVERIFY(box.writeBytes("a.gif", fixtures::gif(10, 10, {Qt::red, Qt::green, Qt::blue}, 5)));
        FilePictureLoader loader;
        PictureSchedulers pictures(loader);
        PictureView view(pictures, 15);
        view.resize(20, 20);
        view.showPicture(box.file(QStringLiteral("a.gif")), QSize(20, 20));
        QTRY_COMPARE(centreOf(view), QColor(Qt::green));
        QTRY_COMPARE(centreOf(view), QColor(Qt::blue));
        QTRY_COMPARE(centreOf(view), QColor(Qt::red));
    }

    // Full screen takes the pixels a panel has decoded, without decoding again.
    void aViewTakesAnotherViewsPixels()
    {
        Sandbox box;
        QVERIFY(box.writeBytes("a.jpg", fixtures::jpeg(300, 200)));
        const QString path = box.file(QStringLiteral("a.jpg"));
        FilePictureLoader loader;
        PictureSchedulers pictures(loader);
        PictureView panel(pictures, 15), full(pictures, 15);
        panel.resize(300, 200);
        full.resize(300, 200);
        QVERIFY(!full.showPictureOf(panel, path, {}));  // nothing decoded yet
        QSignalSpy loaded(&panel, &PictureView::loaded);
        panel.showPicture(path, {});
        QTRY_COMPARE(loaded.size(), 1);
        QSignalSpy fullLoaded(&full, &PictureView::loaded);
        QVERIFY(full.showPictureOf(panel, path, {}));
        QCOMPARE(fullLoaded.size(), 1);  // at once: no decode
        QCOMPARE(full.naturalSize(), QSize(300, 200));
        QVERIFY(reddish(full.grab().toImage().pixelColor(20, 100)));
        QVERIFY(!full.showPictureOf(panel, box.file(QStringLiteral("other.jpg")), {}));
        // A preview-sized decode does not serve a larger picture.
        PictureView preview(pictures, 15);
        preview.resize(30, 20);
        QSignalSpy previewLoaded(&preview, &PictureView::loaded);
        preview.showPicture(path, QSize(30, 20));
        QTRY_COMPARE(previewLoaded.size(), 1);
        QVERIFY(!full.showPictureOf(preview, path, QSize(300, 200)));
    }

    // A photo whose EXIF thumbnail is stale (red; the picture is blue): the
    // view says it has loaded once, when it shows the picture itself.
    void loadedComesWithThePictureNotItsThumbnail()
    {
        Sandbox box;
        QVERIFY(box.writeBytes("edited.jpg", fixtures::jpegWithThumbnail(fixtures::solidJpeg(800, 600, Qt::blue),
                                                                         fixtures::solidJpeg(160, 120, Qt::red))));
        FilePictureLoader loader;
        PictureSchedulers pictures(loader);
        PictureView preview(pictures, 15);
        preview.resize(87, 87);
        QColor atLoaded;
        QSignalSpy loaded(&preview, &PictureView::loaded);
        connect(&preview, &PictureView::loaded, this, [&] { atLoaded = centreOf(preview); });
        preview.showPicture(box.file(QStringLiteral("edited.jpg")), QSize(87, 87));
        QTRY_COMPARE(loaded.size(), 1);
        QVERIFY2(atLoaded.blue() > 200 && atLoaded.red() < 60, qPrintable(atLoaded.name()));
        PictureView full(pictures, 15);
        QVERIFY(full.showPictureOf(preview, box.file(QStringLiteral("edited.jpg")), QSize(87, 87)));
    }

    // A preview and a viewer asking for the same picture one after the other
    // (a double click on a row not yet previewed) both show it, whichever
    // decode serves them.
    void aPreviewAndAViewerOfOnePictureBothShowIt_data()
    {
        QTest::addColumn<bool>("previewFirst");
        QTest::newRow("the preview first") << true;
        QTest::newRow("the viewer first") << false;
    }
    void aPreviewAndAViewerOfOnePictureBothShowIt()
    {
        QFETCH(bool, previewFirst);
        Sandbox box;
        QVERIFY(box.writeBytes("big.jpg", fixtures::jpeg(3000, 2000)));
        const QString path = box.file(QStringLiteral("big.jpg"));
        FilePictureLoader loader;
        PictureSchedulers pictures(loader);
        PictureView preview(pictures, 15), viewer(pictures, 15);
        preview.resize(87, 87);
        viewer.resize(300, 200);
        QSignalSpy previewLoaded(&preview, &PictureView::loaded);
        QSignalSpy viewerLoaded(&viewer, &PictureView::loaded);
        if (previewFirst) {
            preview.showPicture(path, QSize(87, 87));
            viewer.showPicture(path, {});
        } else {
            viewer.showPicture(path, {});
            preview.showPicture(path, QSize(87, 87));
        }
        QTRY_COMPARE(viewerLoaded.size(), 1);
        QTRY_COMPARE(previewLoaded.size(), 1);
        QCOMPARE(viewer.naturalSize(), QSize(3000, 2000));
        QCOMPARE(preview.naturalSize(), QSize(3000, 2000));
        // Red on the left, blue on the right, in both.
        QVERIFY(reddish(viewer.grab().toImage().pixelColor(20, 100)));
        const QImage small = preview.grab().toImage();
        QVERIFY(reddish(small.pixelColor(10, 43)));
        QVERIFY(small.pixelColor(77, 43).blue() > 200);
    }
};

QTEST_MAIN(TestPictureView)
#include "tst_pictureview.moc"
