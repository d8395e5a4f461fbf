#include "platform/media/samplevideoframe.h"

#include <QVideoFrameFormat>
#include <algorithm>
#include <cstring>
#include <gst/gst.h>

namespace {

constexpr int roundUp(int n, int to) { return (n + to - 1) / to * to; }

QVideoFrameFormat::ColorSpace colorSpaceOf(const GstStructure *caps)
{
    const gchar *colorimetry = gst_structure_get_string(caps, "colorimetry");
    const QByteArray name = colorimetry ? QByteArray(colorimetry) : QByteArray();
    if (name.startsWith("bt709"))
        return QVideoFrameFormat::ColorSpace_BT709;
    if (name.startsWith("bt2020"))
        return QVideoFrameFormat::ColorSpace_BT2020;
    return QVideoFrameFormat::ColorSpace_BT601;
}

}  // namespace

QVideoFrame videoFrameOf(GstSample *sample)
{
    GstCaps *caps = sample ? gst_sample_get_caps(sample) : nullptr;
    GstBuffer *buffer = sample ? gst_sample_get_buffer(sample) : nullptr;
    const GstStructure *s = caps && gst_caps_get_size(caps) > 0 ? gst_caps_get_structure(caps, 0) : nullptr;
    int width = 0, height = 0;
    if (!buffer || !s || !gst_structure_get_int(s, "width", &width) || !gst_structure_get_int(s, "height", &height)
        || width <= 0 || height <= 0 || g_strcmp0(gst_structure_get_string(s, "format"), "I420") != 0)
        return {};
    // GStreamer's default layout of I420: each row rounded up to four bytes,
    // the chroma planes half as wide and high, rounded up.
    const int chromaWidth = (width + 1) / 2;
    const int chromaHeight = (height + 1) / 2;
    const int strides[3] = {roundUp(width, 4), roundUp(chromaWidth, 4), roundUp(chromaWidth, 4)};
    const gsize offsets[3] = {0, gsize(strides[0]) * gsize(roundUp(height, 2)),
                              gsize(strides[0]) * gsize(roundUp(height, 2)) + gsize(strides[1]) * gsize(chromaHeight)};
    const int rows[3] = {height, chromaHeight, chromaHeight};
    const int widths[3] = {width, chromaWidth, chromaWidth};
    GstMapInfo map;
    if (!gst_buffer_map(buffer, &map, GST_MAP_READ))
        return {};
    QVideoFrame frame;
    if (map.size >= offsets[2] + gsize(strides[2]) * gsize(chromaHeight)) {
        // Of an even height: Qt's frame of an odd height holds a chroma row
        // fewer than its last picture row needs, and the conversion to pixels
        // would read that row past the frame's end. The added row repeats the last.
        QVideoFrameFormat format(QSize(width, roundUp(height, 2)), QVideoFrameFormat::Format_YUV420P);
        format.setColorSpace(colorSpaceOf(s));
        frame = QVideoFrame(format);
        if (frame.map(QVideoFrame::WriteOnly)) {
            for (int plane = 0; plane < 3; ++plane) {
                const guint8 *from = map.data + offsets[plane];
                uchar *to = frame.bits(plane);
                const int room = frame.bytesPerLine(plane) > 0 ? frame.mappedBytes(plane) / frame.bytesPerLine(plane) : 0;
                for (int row = 0; row < room; ++row)
                    std::memcpy(to + qsizetype(row) * frame.bytesPerLine(plane),
                                from + qsizetype(std::min(row, rows[plane] - 1)) * strides[plane], std::size_t(widths[plane]));
            }
            frame.unmap();
        } else {
            frame = QVideoFrame();
        }
    }
    gst_buffer_unmap(buffer, &map);
    if (frame.isValid() && GST_BUFFER_PTS_IS_VALID(buffer))
        frame.setStartTime(qint64(GST_BUFFER_PTS(buffer) / GST_USECOND));
    return frame;
}
