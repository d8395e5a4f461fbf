#include "platform/media/videopicture.h"

#include <QTest>
#include <QVideoFrame>
#include <QVideoFrameFormat>
#include <algorithm>
#include <functional>

namespace {

struct Yuv {
    uchar y, u, v;
};
// Studio-range BT.601 values of pure colours.
constexpr Yuv kRed{81, 90, 240};
// Worked for blue: luma gives 1.164 * (41 - 16) = 29, and u adds 2.018 * (240 - 128) = 226, making
// 255; red and green come out near 0.
constexpr Yuv kBlue{41, 240, 110};

// A frame whose left half is `left` and right half `right`, laid out as the
// format lays out its planes.
QVideoFrame twoColourFrame(QVideoFrameFormat::PixelFormat format, QSize size, Yuv left, Yuv right)
{
    QVideoFrame frame(QVideoFrameFormat(size, format));
    if (!frame.map(QVideoFrame::WriteOnly))
        return {};
    const auto at = [&](int x) { return x < size.width() / 2 ? left : right; };
    const auto plane = [&](int p, int rows, int cols, const std::function<uchar(int col)> &value) {
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c)
                frame.bits(p)[r * frame.bytesPerLine(p) + c] = value(c);
    };
    // Chroma for every pixel, an odd last column and row too, as far as the
    // planes hold rows (an odd frame of Qt's own holds one row fewer).
    const int w = size.width(), h = size.height();
    const int cw = (w + 1) / 2;
    const auto chromaRows = [&](int p) { return std::min((h + 1) / 2, int(frame.mappedBytes(p) / frame.bytesPerLine(p))); };
    const auto y = [&](int c) { return at(c).y; };
    const auto u = [&](int c) { return at(c * 2).u; };
    const auto v = [&](int c) { return at(c * 2).v; };
    switch (format) {
    case QVideoFrameFormat::Format_YUV420P:
        plane(0, h, w, y), plane(1, chromaRows(1), cw, u), plane(2, chromaRows(2), cw, v);
        break;
    case QVideoFrameFormat::Format_YV12:
        plane(0, h, w, y), plane(1, chromaRows(1), cw, v), plane(2, chromaRows(2), cw, u);
        break;
    case QVideoFrameFormat::Format_NV12:
        plane(0, h, w, y), plane(1, chromaRows(1), 2 * cw, [&](int c) { return c % 2 ? at(c).v : at(c).u; });
        break;
    case QVideoFrameFormat::Format_NV21:
        plane(0, h, w, y), plane(1, chromaRows(1), 2 * cw, [&](int c) { return c % 2 ? at(c).u : at(c).v; });
        break;
    case QVideoFrameFormat::Format_YUYV:
        plane(0, h, w * 2, [&](int c) { const Yuv p = at(c / 2); return c % 2 == 0 ? p.y : c % 4 == 1 ? p.u : p.v; });
        break;
    case QVideoFrameFormat::Format_UYVY:
        plane(0, h, w * 2, [&](int c) { const Yuv p = at(c / 2); return c % 2 == 1 ? p.y : c % 4 == 0 ? p.u : p.v; });
        break;
    case QVideoFrameFormat::Format_BGRA8888:  // not YUV: red and blue bytes straight
        plane(0, h, w * 4, [&](int c) {
            const bool red = at(c / 4).v == kRed.v;
            switch (c % 4) {
            case 0: return uchar(red ? 0 : 255);
            case 2: return uchar(red ? 255 : 0);
            case 3: return uchar(255);
            default: return uchar(0);
            }
        });
        break;
    default: return {};
    }
    frame.unmap();
    return frame;
}

// Allows 10 per channel for rounding in the conversion and scaling; alpha is not compared.
bool near(QRgb pixel, QRgb expected)
{
    return qAbs(qRed(pixel) - qRed(expected)) <= 10 && qAbs(qGreen(pixel) - qGreen(expected)) <= 10
           && qAbs(qBlue(pixel) - qBlue(expected)) <= 10;
}

}  // namespace

class TestVideoPicture : public QObject {
    Q_OBJECT
private slots:
    void convertsEveryLayout_data()
    {
        QTest::addColumn<QVideoFrameFormat::PixelFormat>("format");
        QTest::addColumn<QSize>("shown");
        // YUV422P is left out: Qt 6.4 lays out a frame it allocates itself
        // with chroma planes a quarter wide; the decoders' frames are right.
        for (auto [name, format] : {std::pair{"I420", QVideoFrameFormat::Format_YUV420P},
                                    {"YV12", QVideoFrameFormat::Format_YV12},
                                    {"NV12", QVideoFrameFormat::Format_NV12},
                                    {"NV21", QVideoFrameFormat::Format_NV21},
                                    {"YUYV", QVideoFrameFormat::Format_YUYV},
                                    {"UYVY", QVideoFrameFormat::Format_UYVY},
                                    {"BGRA", QVideoFrameFormat::Format_BGRA8888}}) {
            QTest::addRow("%s as is", name) << format << QSize(64, 48);
            // 30 by 22 is not quite the frame's 4:3, yet the picture must have exactly that size.
            QTest::addRow("%s smaller", name) << format << QSize(30, 22);
            QTest::addRow("%s larger", name) << format << QSize(200, 150);
        }
    }
    void convertsEveryLayout()
    {
        QFETCH(QVideoFrameFormat::PixelFormat, format);
        QFETCH(QSize, shown);
        const QVideoFrame frame = twoColourFrame(format, QSize(64, 48), kRed, kBlue);
        QVERIFY(frame.isValid());
        const QImage picture = videoPicture(frame, shown);
        QCOMPARE(picture.size(), shown);
        const int y = shown.height() / 2;
        // Left a quarter in and right a quarter in: clear of the blended middle.
        const QRgb left = picture.pixel(shown.width() / 4, y);
        const QRgb right = picture.pixel(shown.width() * 3 / 4, y);
        QVERIFY2(near(left, qRgb(255, 0, 0)), qPrintable(QStringLiteral("left %1").arg(left, 8, 16)));
        QVERIFY2(near(right, qRgb(0, 0, 255)), qPrintable(QStringLiteral("right %1").arg(right, 8, 16)));
        // The opposite corners show that the picture fills its whole area, without a border or an
        // unwritten last row or column.
        QVERIFY(near(picture.pixel(0, 0), qRgb(255, 0, 0)));
        QVERIFY(near(picture.pixel(shown.width() - 1, shown.height() - 1), qRgb(0, 0, 255)));
    }

    // A frame of an odd width and height that Qt lays out itself holds one
    // chroma row fewer than its last row of pixels needs: the conversion
    // stays inside the frame's planes, and the last row still shows the
    // colours of the one above.
    void oddFramesStayInsideTheirPlanes_data()
    {
        QTest::addColumn<QVideoFrameFormat::PixelFormat>("format");
        QTest::newRow("I420") << QVideoFrameFormat::Format_YUV420P;
        QTest::newRow("YV12") << QVideoFrameFormat::Format_YV12;
        QTest::newRow("NV12") << QVideoFrameFormat::Format_NV12;
        QTest::newRow("NV21") << QVideoFrameFormat::Format_NV21;
    }
    void oddFramesStayInsideTheirPlanes()
    {
        QFETCH(QVideoFrameFormat::PixelFormat, format);
        const QSize size(63, 47);
        const QVideoFrame frame = twoColourFrame(format, size, kRed, kBlue);
        QVERIFY(frame.isValid());
        const QImage picture = videoPicture(frame, size);
        QCOMPARE(picture.size(), size);
        QVERIFY(near(picture.pixel(0, 0), qRgb(255, 0, 0)));
        QVERIFY(near(picture.pixel(0, size.height() - 1), qRgb(255, 0, 0)));
        QVERIFY(near(picture.pixel(size.width() - 1, size.height() - 1), qRgb(0, 0, 255)));
    }

    // Frame after frame into the same picture: its pixels are written over
    // in place, each frame's colours and none of the last's, and a copy of
    // the picture kept elsewhere is left as it was.
    void framesAfterFramesReuseThePicture_data()
    {
        QTest::addColumn<QSize>("shown");
        QTest::addRow("as is") << QSize(64, 48);
        QTest::addRow("smaller") << QSize(30, 22);
    }
    void framesAfterFramesReuseThePicture()
    {
        QFETCH(QSize, shown);
        const QVideoFrame redBlue = twoColourFrame(QVideoFrameFormat::Format_YUV420P, QSize(64, 48), kRed, kBlue);
        const QVideoFrame blueRed = twoColourFrame(QVideoFrameFormat::Format_YUV420P, QSize(64, 48), kBlue, kRed);
        QImage picture;
        QImage scratch;
        QVERIFY(videoPicture(redBlue, shown, picture, scratch));
        QCOMPARE(picture.size(), shown);
        const uchar *pixels = picture.constBits();
        QVERIFY(videoPicture(blueRed, shown, picture, scratch));
        QCOMPARE(picture.constBits(), pixels);
        const QPoint left(shown.width() / 4, shown.height() / 2);
        const QPoint right(shown.width() * 3 / 4, shown.height() / 2);
        QVERIFY(near(picture.pixel(left), qRgb(0, 0, 255)));
        QVERIFY(near(picture.pixel(right), qRgb(255, 0, 0)));

        const QImage kept = picture;
        QVERIFY(videoPicture(redBlue, shown, picture, scratch));
        QVERIFY(near(picture.pixel(left), qRgb(255, 0, 0)));
        QVERIFY(near(kept.pixel(left), qRgb(0, 0, 255)));
        QVERIFY(!videoPicture(QVideoFrame(), shown, picture, scratch));
        QVERIFY(picture.isNull());
    }

    // Drawn straight into a window's pixels at a place: the frame's colours
    // inside the place, every pixel around it as it was.
    void drawsIntoATargetInPlace_data()
    {
        QTest::addColumn<QVideoFrameFormat::PixelFormat>("format");
        QTest::addColumn<QRect>("at");
        QTest::addRow("I420 as is, at the corner") << QVideoFrameFormat::Format_YUV420P << QRect(0, 0, 64, 48);
        QTest::addRow("I420 as is, inside") << QVideoFrameFormat::Format_YUV420P << QRect(10, 7, 64, 48);
        QTest::addRow("NV12 smaller") << QVideoFrameFormat::Format_NV12 << QRect(5, 9, 30, 22);
        QTest::addRow("YUYV larger") << QVideoFrameFormat::Format_YUYV << QRect(3, 4, 100, 75);
    }
    void drawsIntoATargetInPlace()
    {
        QFETCH(QVideoFrameFormat::PixelFormat, format);
        QFETCH(QRect, at);
        const QVideoFrame frame = twoColourFrame(format, QSize(64, 48), kRed, kBlue);
        QImage target(120, 90, QImage::Format_ARGB32_Premultiplied);
        const QRgb grey = qRgb(128, 128, 128);
        target.fill(grey);
        QImage scratch;
        QVERIFY(drawVideoFrame(frame, target, at, scratch));
        const int y = at.center().y();
        QVERIFY(near(target.pixel(at.left() + at.width() / 4, y), qRgb(255, 0, 0)));
        QVERIFY(near(target.pixel(at.left() + at.width() * 3 / 4, y), qRgb(0, 0, 255)));
        QVERIFY(near(target.pixel(at.topLeft()), qRgb(255, 0, 0)));
        QVERIFY(near(target.pixel(at.bottomRight()), qRgb(0, 0, 255)));
        for (int py = 0; py < target.height(); ++py)
            for (int px = 0; px < target.width(); ++px)
                if (!at.contains(px, py))
                    QCOMPARE(target.pixel(px, py), grey);
    }

    // A target it must not write into is left alone: shared with another
    // picture, not 32 bits a pixel, or too small for the place.
    void leavesATargetItCannotWriteAlone()
    {
        const QVideoFrame frame = twoColourFrame(QVideoFrameFormat::Format_YUV420P, QSize(64, 48), kRed, kBlue);
        QImage scratch;
        QImage target(80, 60, QImage::Format_RGB32);
        target.fill(Qt::black);
        const QImage shared = target;
        QVERIFY(!drawVideoFrame(frame, target, QRect(0, 0, 64, 48), scratch));
        QCOMPARE(shared.pixel(10, 10), qRgb(0, 0, 0));
        QImage narrow(80, 60, QImage::Format_RGB888);
        QVERIFY(!drawVideoFrame(frame, narrow, QRect(0, 0, 64, 48), scratch));
        QImage small(40, 30, QImage::Format_RGB32);
        QVERIFY(!drawVideoFrame(frame, small, QRect(0, 0, 64, 48), scratch));
    }

    void nothingToShow()
    {
        QVERIFY(videoPicture(QVideoFrame(), QSize(10, 10)).isNull());
        const QVideoFrame frame = twoColourFrame(QVideoFrameFormat::Format_YUV420P, QSize(16, 16), kRed, kBlue);
        // QSize() is -1 by -1, while 0 by 10 counts as valid in Qt but is empty; both must give a
        // null image.
        QVERIFY(videoPicture(frame, QSize()).isNull());
        QVERIFY(videoPicture(frame, QSize(0, 10)).isNull());
    }
};

QTEST_MAIN(TestVideoPicture)
#include "tst_videopicture.moc"
