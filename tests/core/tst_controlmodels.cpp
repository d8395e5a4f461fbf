/*
 * Pins down the models behind the controls: how a scroll value follows its range, what a progress
 * bar refuses, how control characters in names are displayed and what a full list does. The models
 * are driven directly, and much of the outcome is read from return values. These differ in
 * meaning: ScrollModel's setMin and setMax tell whether the value changed, ProgressModel's whether
 * the new limit was accepted.
 */
#include "core/listboxmodel.h"
#include "core/progressmodel.h"
#include "core/scrollmodel.h"
#include "core/shownname.h"

#include <QTest>

class TestControlModels : public QObject {
    Q_OBJECT
private slots:
    // Each row sets Min then Max from a bar at value `start`, within 0..0 first
    // widened to let the start value in.
    void scrollRanges_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("min");
        QTest::addColumn<int>("max");
        QTest::addColumn<int>("value");
        QTest::addColumn<bool>("reversed");
        QTest::newRow("reversed range keeps 0") << 0 << 2565 << 0 << 0 << true;
        QTest::newRow("negative min keeps 0") << 0 << -4485 << 0 << 0 << false;
        // From 0..3000, Min 2565 still lets 3000 stand; Max 0 then leaves 0 to 2565, and the value
        // drops to 2565.
        QTest::newRow("value pulled down into a reversed range") << 3000 << 2565 << 0 << 2565 << true;
        // From -5000..0, it is Min -4485 that pushes the value up, before Max is set.
        QTest::newRow("value pulled up") << -5000 << -4485 << 0 << -4485 << false;
        QTest::newRow("beyond 16 bits") << 0 << -200000 << 0 << 0 << false;
    }
    void scrollRanges()
    {
        QFETCH(int, start);
        QFETCH(int, min);
        QFETCH(int, max);
        QFETCH(int, value);
        QFETCH(bool, reversed);
        ScrollModel bar;
        bar.setMin(start < 0 ? start : 0);
        bar.setMax(start > 0 ? start : 0);
        // A start of 0 is the value the bar already has, so it is not set again.
        QVERIFY(start == 0 || bar.setValue(start));
        const bool changedByMin = bar.setMin(min);
        const bool changedByMax = bar.setMax(max);
        QCOMPARE(bar.value(), value);
        QCOMPARE(bar.reversed(), reversed);
        // Either limit may be the one that moves the value, so the two results are taken together.
        QCOMPARE(changedByMin || changedByMax, value != start);
        QCOMPARE(bar.min(), min);
    }

    void scrollRefusesValuesOutsideItsRange()
    {
        ScrollModel bar;
        bar.setMin(3015);  // a small picture: runs from 3015 at the left to 0 at the right
        bool refused = false;
        QVERIFY(bar.setValue(1000, &refused));
        QVERIFY(!refused);
        QVERIFY(!bar.setValue(-1, &refused));
        QVERIFY(refused);
        QVERIFY(!bar.setValue(3016, &refused));
        // A refused value is dropped, not brought to the nearest end: the bar keeps the last one
        // it accepted.
        QCOMPARE(bar.value(), 1000);
        // lowest and highest put the ends in numeric order, although Min is 3015 and Max is 0
        // here.
        QCOMPARE(bar.lowest(), 0);
        QCOMPARE(bar.highest(), 3015);
    }

    void scrollReachesFarEndOfALargePhoto()
    {
        ScrollModel bar;
        // 4515 - 90000 = -85485. The value 0 still lies within -85485..0, so setMin reports no
        // change.
        QVERIFY(!bar.setMin(4515 - 6000 * 15));  // a 6000-pixel-wide photo
        QVERIFY(bar.setValue(4515 - 6000 * 15));
        QCOMPARE(bar.value(), -85485);
    }

    void progressRefusals()
    {
        ProgressModel bar;
        QCOMPARE(bar.max(), 100.0);
        QVERIFY(!bar.setMax(0));      // not above Min
        QVERIFY(!bar.setMax(-5));
        QVERIFY(!bar.setMin(100));    // not below Max
        QVERIFY(!bar.setValue(101));  // outside the range
        QVERIFY(!bar.setValue(-1));
        // The refused calls must leave both the limit and the value as they were.
        QCOMPARE(bar.max(), 100.0);
        QCOMPARE(bar.value(), 0.0);
        QVERIFY(bar.setMax(5000));
        QVERIFY(bar.setValue(4999.5));
        QVERIFY(bar.setMax(1000));  // a shorter file: the value follows the new end
        QCOMPARE(bar.value(), 1000.0);
        QVERIFY(bar.setValue(0));
    }

    // Names that hold control characters show on one line, escaped.
    void namesShowOnOneLine_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("shown");
        QTest::newRow("plain") << "holiday photo.jpg" << "holiday photo.jpg";
        QTest::newRow("newline") << "new\nline.jpg" << "new\\nline.jpg";
        QTest::newRow("tab and return") << "a\tb\r.wav" << "a\\tb\\r.wav";
        QTest::newRow("escape") << QString(QChar(0x1b)) + "[31mred.mid" << "\\x1b[31mred.mid";
        QTest::newRow("delete") << "x" + QString(QChar(0x7f)) << "x\\x7f";
        QTest::newRow("C1 control") << "x" + QString(QChar(0x85)) + "y" << "x\\x85y";
        // A backslash is not doubled, so this name looks the same as one with a real newline
        // between a and b. The shown text therefore cannot be turned back into the name, and the
        // list has to keep the real one.
        QTest::newRow("backslash kept") << "a\\nb" << "a\\nb";
        QTest::newRow("accents kept") << "caf\u00e9 \u00fc.gif" << "caf\u00e9 \u00fc.gif";
    }
    void namesShowOnOneLine()
    {
        QFETCH(QString, name);
        QFETCH(QString, shown);
        QCOMPARE(shownName(name), shown);
        // The found list shows the escaped name and hands over the real one.
        ListBoxModel list;
        QVERIFY(list.addItem(name));
        QCOMPARE(list.data(list.index(0), Qt::DisplayRole).toString(), shown);
        QCOMPARE(list.item(0), name);
    }

    void listBoxFailsWhenFull()
    {
        ListBoxModel list(2);
        QVERIFY(list.addItem(QStringLiteral("a")));
        QVERIFY(list.addItem(QStringLiteral("b")));
        QVERIFY(!list.addItem(QStringLiteral("c")));
        QCOMPARE(list.count(), 2);
        QCOMPARE(list.item(1), QStringLiteral("b"));
        // Clearing gives the room back, so the item refused before now fits.
        list.clear();
        QVERIFY(list.addItem(QStringLiteral("c")));
        // A batch fills what room is left, in order.
        ListBoxModel batch(3);
        QCOMPARE(batch.addItems({"a", "b"}), 2);
        // Two of three places are taken: c goes in, d is dropped, and the result counts what was
        // added.
        QCOMPARE(batch.addItems({"c", "d"}), 1);
        QCOMPARE(batch.addItems({"e"}), 0);
        QCOMPARE(batch.item(2), QStringLiteral("c"));
        QCOMPARE(batch.count(), 3);
    }
};

QTEST_GUILESS_MAIN(TestControlModels)
#include "tst_controlmodels.moc"
