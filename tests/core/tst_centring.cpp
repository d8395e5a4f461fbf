#include "core/centring.h"
#include "core/twips.h"

#include <QTest>

class TestCentring : public QObject {
    Q_OBJECT
private slots:
    void centredOffset_data()
    {
        QTest::addColumn<double>("screen");
        QTest::addColumn<double>("window");
        QTest::addColumn<int>("offset");
        // 9600 - 10845 = -1245, and its half, -622.5, is cut toward zero, not down to -623.
        QTest::newRow("wide window on a 640 screen") << 9600.0 << 10845.0 << -622;
        QTest::newRow("narrow window on 1024") << 15360.0 << 5940.0 << 4710;
        QTest::newRow("odd difference truncates") << 15360.0 << 5945.0 << 4707;
        // The difference 3.7 becomes 4 and then 2; halving first would give 1.85, cut to 1.
        QTest::newRow("rounds before halving") << 1000.0 << 996.3 << 2;
        QTest::newRow("same size") << 9000.0 << 9000.0 << 0;
    }
    void centredOffset()
    {
        QFETCH(double, screen);
        QFETCH(double, window);
        QFETCH(int, offset);
        QCOMPARE(::centredOffset(screen, window), offset);
    }

    void leftOnScreen_data()
    {
        QTest::addColumn<double>("left");
        QTest::addColumn<double>("window");
        QTest::addColumn<double>("screen");
        QTest::addColumn<double>("expected");
        QTest::newRow("fits: stays") << 4710.0 << 5940.0 << 15360.0 << 4710.0;
        QTest::newRow("just fits at the right edge") << 4515.0 << 10845.0 << 15360.0 << 4515.0;
        QTest::newRow("widened past the right edge: moved in") << 4710.0 << 10845.0 << 15360.0 << 4515.0;
        QTest::newRow("wider than the screen: at its left edge") << 300.0 << 10845.0 << 9600.0 << 0.0;
        QTest::newRow("left of the screen and fitting: left alone") << -200.0 << 5940.0 << 15360.0 << -200.0;
    }
    void leftOnScreen()
    {
        QFETCH(double, left);
        QFETCH(double, window);
        QFETCH(double, screen);
        QFETCH(double, expected);
        QCOMPARE(::leftOnScreen(left, window, screen), expected);
    }

    void roundingAndPixels()
    {
        QCOMPARE(roundHalfEven(2.5), 2.0);
        QCOMPARE(roundHalfEven(3.5), 4.0);
        QCOMPARE(roundHalfEven(-2685.5), -2686.0);
        // An inch has 1440 twips: 1440 / 96 = 15 and 1440 / 120 = 12.
        QCOMPARE(twipsPerPixelForDpi(96), 15.0);
        QCOMPARE(twipsPerPixelForDpi(120), 12.0);
        QCOMPARE(twipsToPixels(5940, 15), 396);
        QCOMPARE(twipsToPixels(10845, 15), 723);
    }
};

QTEST_GUILESS_MAIN(TestCentring)
#include "tst_centring.moc"
