#include "desktop.h"
#include "mediafixtures.h"
#include "picturefixtures.h"
#include "sandbox.h"
#include "needs.h"

#include <QTest>

namespace {

const QString kTitle = QStringLiteral("^Tarnivox 98 1.0 Beta 1$");

// What the window shows once it has settled: its tab headers and its Zoom In button.
struct Look {
    QImage tabHeaders;
    QImage zoomIn;
};

// Starts the program with one argument (or none) and takes its look.
Look lookWith(const QStringList &arguments, const Sandbox &box)
{
    RunningProgram program(box.file(QStringLiteral("drive_c")), arguments, box.path());
    const QString window = Desktop::waitForWindow(program.process.processId(), kTitle);
    if (window.isEmpty())
        return {};
    const QRect r = Desktop::geometry(window);
    const int menuBar = r.height() - 399;
    const QRect headers(r.x() + 480 / 15, r.y() + menuBar + 840 / 15, 5295 / 15, 22);
    const QRect zoom(r.x() + 2640 / 15, r.y() + menuBar + 120 / 15, 585 / 15, 570 / 15);
    Look previous;
    for (int i = 0; i < 40; ++i) {  // until two looks in a row agree
        const QImage shot = Desktop::screenshot();
        const Look now{shot.copy(headers), shot.copy(zoom)};
        if (!previous.tabHeaders.isNull() && now.tabHeaders == previous.tabHeaders && now.zoomIn == previous.zoomIn)
            return now;
        previous = now;
        QThread::msleep(250);
    }
    return {};
}

// A disabled button's icon is drawn grey: no strongly coloured pixels.
int colouredPixels(const QImage &image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += QColor(image.pixel(x, y)).hsvSaturation() > 100;
    return count;
}

}  // namespace

class TestTabs : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        TARNIVOX_NEED(!Desktop::display().isEmpty(), "test display");
    }

    // The command line's file picks the tab of its kind at the first
    // activation, and the toolbar follows that tab.
    void commandLinePicksTheTab()
    {
        Sandbox box;
        QVERIFY(box.writeBytes("photo.JPG", fixtures::jpeg(200, 100)));
        QVERIFY(box.writeBytes("song.mid", fixtures::midi(40)));
        QVERIFY(box.writeBytes("tone.wav", fixtures::wav(20000)));
        const Look none = lookWith({}, box);
        const Look photo = lookWith({box.file(QStringLiteral("photo.JPG"))}, box);
        const Look song = lookWith({box.file(QStringLiteral("song.mid"))}, box);
        const Look tone = lookWith({box.file(QStringLiteral("tone.wav"))}, box);
        for (const Look *look : {&none, &photo, &song, &tone})
            QVERIFY2(!look->tabHeaders.isNull(), "the window did not settle");
        QVERIFY(photo.tabHeaders == none.tabHeaders);  // the Image tab, as at a plain start
        QVERIFY(song.tabHeaders != none.tabHeaders);
        QVERIFY(tone.tabHeaders != none.tabHeaders);
        QVERIFY(song.tabHeaders != tone.tabHeaders);
        QVERIFY2(colouredPixels(photo.zoomIn) > 20, "Zoom In should be enabled after a picture");
        QVERIFY2(colouredPixels(song.zoomIn) == 0, "Zoom In should be disabled on the Music tab");
    }
};

QTEST_MAIN(TestTabs)
#include "tst_e2e_tabs.moc"
