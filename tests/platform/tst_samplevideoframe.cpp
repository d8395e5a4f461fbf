#include "platform/media/samplevideoframe.h"

#include <QTest>
#include <QVideoFrame>
#include <gst/gst.h>

// GStreamer's video frames copied into frames of Qt's, plane by plane, for
// sizes whose rows and chroma planes GStreamer pads: a wrong stride or plane
// offset reads padding or another plane into the picture.
namespace {

// One frame of solid red from GStreamer's test source, in `format`, at `size`.
GstSample *redSample(const char *format, QSize size)
{
    const QByteArray description = QByteArray("videotestsrc num-buffers=1 pattern=solid-color foreground-color=0xffff0000 ! ")
                                   + "video/x-raw,format=" + format + ",width=" + QByteArray::number(size.width())
                                   + ",height=" + QByteArray::number(size.height()) + " ! appsink name=out sync=false";
    GError *error = nullptr;
    GstElement *pipeline = gst_parse_launch(description.constData(), &error);
    if (error)
        g_error_free(error);
    if (!pipeline)
        return nullptr;
    GstElement *out = gst_bin_get_by_name(GST_BIN(pipeline), "out");
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    GstSample *sample = nullptr;
    g_signal_emit_by_name(out, "pull-sample", &sample);
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(out);
    gst_object_unref(pipeline);
    return sample;
}

// Whether every byte of a plane's picture is within 2 of `value`.
bool planeIs(const QVideoFrame &frame, int plane, int width, int height, int value)
{
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (qAbs(frame.bits(plane)[y * frame.bytesPerLine(plane) + x] - value) > 2)
                return false;
    return true;
}

}  // namespace

class TestSampleVideoFrame : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        gst_init(nullptr, nullptr);
        GstElementFactory *source = gst_element_factory_find("videotestsrc");
        if (!source)
            QSKIP("GStreamer's videotestsrc is not installed");
        gst_object_unref(source);
    }

    void planesAreCopiedWhole_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("rows padded to four bytes, odd chroma") << QSize(5, 3);
        QTest::newRow("odd width, even height") << QSize(7, 4);
        QTest::newRow("no padding") << QSize(16, 8);
        QTest::newRow("a video's size") << QSize(640, 480);
    }
    void planesAreCopiedWhole()
    {
        QFETCH(QSize, size);
        GstSample *sample = redSample("I420", size);
        QVERIFY(sample);
        QVideoFrame frame = videoFrameOf(sample);
        gst_sample_unref(sample);
        QVERIFY(frame.isValid());
        QCOMPARE(frame.size(), QSize(size.width(), (size.height() + 1) / 2 * 2));  // an odd height's last row again
        QCOMPARE(frame.pixelFormat(), QVideoFrameFormat::Format_YUV420P);
        QVERIFY(frame.map(QVideoFrame::ReadOnly));
        // Every row Qt's frame holds, in every plane: the conversion to pixels reads them all.
        const int cw = (size.width() + 1) / 2, ch = (size.height() + 1) / 2;
        QCOMPARE(frame.mappedBytes(1) / frame.bytesPerLine(1), ch);
        QCOMPARE(frame.mappedBytes(2) / frame.bytesPerLine(2), ch);
        // Studio-range BT.601 red.
        QVERIFY2(planeIs(frame, 0, size.width(), frame.height(), 81), "the luma plane");
        QVERIFY2(planeIs(frame, 1, cw, ch, 90), "the blue-difference plane");
        QVERIFY2(planeIs(frame, 2, cw, ch, 240), "the red-difference plane");
        frame.unmap();
    }

    // Another layout is not read as if it were this one.
    void otherLayoutsGiveNoFrame()
    {
        GstSample *sample = redSample("NV12", QSize(16, 8));
        QVERIFY(sample);
        QVERIFY(!videoFrameOf(sample).isValid());
        gst_sample_unref(sample);
        QVERIFY(!videoFrameOf(nullptr).isValid());
    }
};

QTEST_GUILESS_MAIN(TestSampleVideoFrame)
#include "tst_samplevideoframe.moc"
