// A large JPEG is decoded by two readers, the lower one starting where the
// upper one stops. What they make together must be, to the byte, the
// picture one libjpeg reader makes of the same file: at every sampling,
// with restart markers, at a reduced scale, and cut short in either part.
#include "platform/pictures/picturedecoder.h"

#include <QGuiApplication>
#include <QRandomGenerator>
#include <QTest>

#include <algorithm>
#include <cstdlib>
#include <cstring>

extern "C" {
#include <jpeglib.h>
}

namespace {

struct Encoding {
    QSize size;
    int horizontalSampling = 2;  // of the luminance, against the colours'
    int verticalSampling = 2;
    bool grey = false;
    int restartRows = 0;  // restart markers every so many rows of blocks
};

}  // namespace

Q_DECLARE_METATYPE(Encoding)

namespace {

// Photo-like pixels: gradients under grain, so that the compressed data is
// as dense as a camera's and every part of the picture differs.
QImage grainy(const QSize &size)
{
    QImage image(size, QImage::Format_RGB888);
    QRandomGenerator random(42);
    for (int y = 0; y < size.height(); ++y) {
        uchar *row = image.scanLine(y);
        for (int x = 0; x < size.width(); ++x) {
            const int grain = int(random.bounded(48u)) - 24;
            row[3 * x] = uchar(std::clamp(x * 255 / size.width() + grain, 0, 255));
            row[3 * x + 1] = uchar(std::clamp(y * 255 / size.height() + grain, 0, 255));
            row[3 * x + 2] = uchar(std::clamp(128 + grain * 2, 0, 255));
        }
    }
    return image;
}

QByteArray encoded(const Encoding &e)
{
    const QImage pixels = grainy(e.size);
    jpeg_compress_struct c{};
    jpeg_error_mgr error{};
    c.err = jpeg_std_error(&error);
    jpeg_create_compress(&c);
    unsigned char *out = nullptr;
    unsigned long outSize = 0;
    jpeg_mem_dest(&c, &out, &outSize);
    c.image_width = JDIMENSION(e.size.width());
    c.image_height = JDIMENSION(e.size.height());
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 90, TRUE);
    if (e.grey)
        jpeg_set_colorspace(&c, JCS_GRAYSCALE);
    c.comp_info[0].h_samp_factor = e.horizontalSampling;
    c.comp_info[0].v_samp_factor = e.verticalSampling;
    c.restart_in_rows = e.restartRows;
    jpeg_start_compress(&c, TRUE);
    while (c.next_scanline < c.image_height) {
        JSAMPROW row = const_cast<uchar *>(pixels.constScanLine(int(c.next_scanline)));
        jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    QByteArray bytes(reinterpret_cast<const char *>(out), qsizetype(outSize));
    std::free(out);
    return bytes;
}

// One reader, top to bottom, as the library's own example reads.
QImage readWhole(const QByteArray &bytes, int eighths)
{
    jpeg_decompress_struct d{};
    jpeg_error_mgr error{};
    d.err = jpeg_std_error(&error);
    error.output_message = [](j_common_ptr) {};  // a file cut short warns
    jpeg_create_decompress(&d);
    jpeg_mem_src(&d, reinterpret_cast<const unsigned char *>(bytes.constData()), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&d, TRUE);
    d.scale_num = JDIMENSION(eighths);
    d.scale_denom = 8;
    d.out_color_space = JCS_EXT_BGRX;
    jpeg_start_decompress(&d);
    QImage image(int(d.output_width), int(d.output_height), QImage::Format_RGB32);
    while (d.output_scanline < d.output_height) {
        JSAMPROW row = image.scanLine(int(d.output_scanline));
        jpeg_read_scanlines(&d, &row, 1);
    }
    jpeg_finish_decompress(&d);
    jpeg_destroy_decompress(&d);
    return image;
}

}  // namespace

class TestJpegParts : public QObject {
    Q_OBJECT
private slots:
    void twoReadersMakeWhatOneMakes_data()
    {
        QTest::addColumn<Encoding>("encoding");
        QTest::addColumn<double>("keptShare");  // of the file's bytes
        QTest::addColumn<QSize>("target");
        QTest::addColumn<int>("eighths");
        const QSize photo(2400, 1600);
        QTest::newRow("colours at a quarter (4:2:0)") << Encoding{photo} << 1.0 << QSize() << 8;
        QTest::newRow("colours at a half (4:2:2)") << Encoding{photo, 2, 1} << 1.0 << QSize() << 8;
        QTest::newRow("colours whole (4:4:4)") << Encoding{photo, 1, 1} << 1.0 << QSize() << 8;
        QTest::newRow("grey") << Encoding{photo, 1, 1, true} << 1.0 << QSize() << 8;
        QTest::newRow("a height of no whole row of blocks") << Encoding{QSize(2400, 1601)} << 1.0 << QSize() << 8;
        QTest::newRow("restart markers on every row of blocks") << Encoding{photo, 2, 2, false, 1} << 1.0 << QSize() << 8;
        QTest::newRow("shown at half its size") << Encoding{QSize(4000, 3000)} << 1.0 << QSize(2000, 1500) << 4;
        QTest::newRow("cut short in its lower part") << Encoding{photo} << 0.8 << QSize() << 8;
        QTest::newRow("cut short in its upper part") << Encoding{photo} << 0.3 << QSize() << 8;
    }
    void twoReadersMakeWhatOneMakes()
    {
        QFETCH(Encoding, encoding);
        QFETCH(double, keptShare);
        QFETCH(QSize, target);
        QFETCH(int, eighths);
        const QByteArray whole = encoded(encoding);
        const QByteArray bytes = whole.left(qsizetype(whole.size() * keptShare));
        const QImage expected = readWhole(bytes, eighths);
        QVERIFY(qint64(expected.width()) * expected.height() >= qint64(2) << 20);  // large enough to be split
        const Picture picture = decodePicture(bytes, {QString(), target, 15});
        QVERIFY2(picture.ok, qPrintable(picture.error));
        QCOMPARE(picture.image.size(), expected.size());
        QCOMPARE(picture.image.format(), expected.format());
        int differing = 0, first = -1;
        for (int y = 0; y < expected.height(); ++y) {
            if (std::memcmp(picture.image.constScanLine(y), expected.constScanLine(y), size_t(expected.width()) * 4) != 0) {
                ++differing;
                if (first < 0)
                    first = y;
            }
        }
        QVERIFY2(differing == 0, qPrintable(QStringLiteral("%1 of %2 lines differ, the first at line %3")
                                                .arg(differing)
                                                .arg(expected.height())
                                                .arg(first)));
    }
};

QTEST_MAIN(TestJpegParts)
#include "tst_jpegparts.moc"
