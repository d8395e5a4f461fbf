/*
 * Checks how applyToolbarState changes a ToolbarState for a given tab, condition and variant. The
 * function edits the state in place, so what it leaves alone matters as much as what it sets: a
 * table compares buttons, zoom and tips after one call, and a separate test chains two calls.
 */
#include "core/toolbarstate.h"

#include <QTest>

namespace {

// Zoom in and zoom out start equal, as the table has one column for both.
ToolbarState withZoom(bool enabled)
{
    ToolbarState t;
    t.zoomInEnabled = t.zoomOutEnabled = enabled;
    return t;
}

}  // namespace

class TestToolbarState : public QObject {
    Q_OBJECT
private slots:
    void table_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<bool>("zoomBefore");
        QTest::addColumn<bool>("condition");
        QTest::addColumn<bool>("firstActivation");
        QTest::addColumn<bool>("buttons");  // Open, Close, Find
        QTest::addColumn<bool>("zoom");
        QTest::addColumn<QString>("openTip");
        QTest::addColumn<QString>("findTip");
        QTest::newRow("image, condition, click") << 0 << false << true << false << true << true << "Open Image" << "Find Image";
        // A click on the Image tab can enable zoom but not disable it: without the condition the
        // earlier value stays. At the first activation, in the next row, zoom follows the
        // condition and goes off.
        QTest::newRow("image, no condition, click keeps") << 0 << true << false << false << true << true << "Open Image" << "Find Image";
        QTest::newRow("image, no condition, first") << 0 << true << false << true << true << false << "Open Image" << "Find Image";
        QTest::newRow("image, condition, first") << 0 << false << true << true << true << true << "Open Image" << "Find Image";
        QTest::newRow("music click keeps zoom") << 1 << true << true << false << true << true << "Open Music" << "Find Music";
        // The condition is true here and zoom still goes off, so it doesn't count on the Music
        // tab.
        QTest::newRow("music first disables") << 1 << true << true << true << true << false << "Open Music" << "Find Music";
        QTest::newRow("mci click") << 3 << false << false << false << true << false << "Open MCI" << "Find MCI";
        QTest::newRow("search click") << 4 << true << true << false << true << false << "Open Selected" << "Start Search";
        QTest::newRow("search first") << 4 << true << true << true << true << false << "Open Selected" << "Start Search";
        // "Open" and "Find" are the tips of a fresh ToolbarState, which the About tab leaves in
        // place while it disables the buttons.
        QTest::newRow("about keeps tips") << 5 << true << true << false << false << false << "Open" << "Find";
    }
    void table()
    {
        QFETCH(int, tab);
        QFETCH(bool, zoomBefore);
        QFETCH(bool, condition);
        QFETCH(bool, firstActivation);
        QFETCH(bool, buttons);
        QFETCH(bool, zoom);
        QFETCH(QString, openTip);
        QFETCH(QString, findTip);
        ToolbarState t = withZoom(zoomBefore);
        applyToolbarState(t, tab, condition,
                          firstActivation ? ToolbarVariant::FirstActivation : ToolbarVariant::TabClick);
        QCOMPARE(t.openEnabled, buttons);
        QCOMPARE(t.closeEnabled, buttons);
        QCOMPARE(t.findEnabled, buttons);
        QCOMPARE(t.zoomInEnabled, zoom);
        QCOMPARE(t.zoomOutEnabled, zoom);
        QCOMPARE(t.openTip, openTip);
        QCOMPARE(t.findTip, findTip);
    }

    // The search tab sets its tips first, so what is found after the About tab must be left over
    // from that call, even though the buttons are now disabled.
    void aboutKeepsTheLastTips()
    {
        ToolbarState t;
        applyToolbarState(t, 4, false, ToolbarVariant::TabClick);
        applyToolbarState(t, 5, false, ToolbarVariant::TabClick);
        QCOMPARE(t.closeTip, QStringLiteral("Cancel Search"));
        QVERIFY(!t.openEnabled);
    }
};

QTEST_GUILESS_MAIN(TestToolbarState)
#include "tst_toolbarstate.moc"
