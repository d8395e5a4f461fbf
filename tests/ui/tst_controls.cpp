#include "sandbox.h"
#include "ui/controls/dirlist.h"
#include "ui/controls/filelist.h"
#include "ui/controls/progressbar.h"
#include "ui/controls/scrollbar.h"

#include <QImage>
#include <QSignalSpy>
#include <QTest>

class TestControls : public QObject {
    Q_OBJECT
private slots:
    void fileListRaisesClickAtEveryKeyboardMove()
    {
        Sandbox box;
        for (const char *name : {"a.jpg", "b.JPG", "c.jpg", "d.txt"})
            QVERIFY(box.writeBytes(name, "x"));
        FileList list;
        list.setPattern(QStringLiteral("*.JPG"));
        QVERIFY(list.setPath(box.path()));
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        QSignalSpy clicks(&list, &FileList::click);
        QSignalSpy keys(&list, &FileList::keyPress);
        list.setListIndex(2);
        QCOMPARE(list.fileName(), QStringLiteral("c.jpg"));
        QTest::keyClick(&list, Qt::Key_Up);
        QTest::keyClick(&list, Qt::Key_Up);
        QCOMPARE(list.fileName(), QStringLiteral("a.jpg"));
        QCOMPARE(clicks.size(), 3);
        QTest::keyClick(&list, Qt::Key_Return);
        QTest::keyClick(&list, Qt::Key_Space);
        QCOMPARE(keys.size(), 2);
        QCOMPARE(keys.at(0).at(0).toInt(), 13);
        QCOMPARE(keys.at(1).at(0).toInt(), 32);
    }

    void dirListRaisesChangeAndKeepsItsHighlight()
    {
        Sandbox box;
        QVERIFY(box.makeFolder(QStringLiteral("b")));
        QVERIFY(box.makeFolder(QStringLiteral("A")));
        DirList dirs;
        QSignalSpy changes(&dirs, &DirList::changed);
        QVERIFY(dirs.setPath(box.path() + QStringLiteral("/")));
        QCOMPARE(changes.size(), 1);
        QCOMPARE(dirs.path(), box.path());
        const DirListModel &m = dirs.model();
        QCOMPARE(m.subfolderCount(), 2);
        QCOMPARE(m.subfolder(0), box.path() + QStringLiteral("/A"));
        QCOMPARE(m.highlightedPath(), box.path());
        dirs.model().setHighlightedRow(m.ancestorCount() + 1);
        QCOMPARE(m.highlightedPath(), box.path() + QStringLiteral("/b"));
        QCOMPARE(dirs.path(), box.path());  // highlighting opens nothing
        QVERIFY(!dirs.setPath(box.file(QStringLiteral("missing"))));
        QCOMPARE(changes.size(), 1);
        QCOMPARE(ancestorChain(QStringLiteral("C:\\PICS\\X"), QLatin1Char('\\')),
                 (QStringList{"C:\\", "C:\\PICS", "C:\\PICS\\X"}));
    }

    void scrollBarKeepsMinAtItsEnd()
    {
        ScrollBar bar(Qt::Horizontal);
        QSignalSpy moves(&bar, &ScrollBar::moved);
        ScrollModel range;
        range.setMin(3015);  // a small picture: 3015 at the left end, 0 at the right
        bar.show(range);
        QVERIFY(bar.invertedAppearance());
        QCOMPARE(bar.minimum(), 0);
        QCOMPARE(bar.maximum(), 3015);
        QCOMPARE(moves.size(), 0);  // showing is not moving
        bar.triggerAction(QAbstractSlider::SliderSingleStepAdd);  // the user steps toward Min
        QCOMPARE(moves.size(), 1);
        QCOMPARE(moves.last().at(0).toInt(), bar.singleStep());
        range.setMin(-40000);  // a large photo: beyond the old 16 bits
        bar.show(range);
        QVERIFY(!bar.invertedAppearance());
        QCOMPARE(bar.minimum(), -40000);
    }

    void progressBarFillsPixelByPixel()
    {
        ProgressBar bar;
        bar.resize(104, 22);  // 100 pixels inside its border
        ProgressModel position;
        QVERIFY(position.setMax(2000));
        QVERIFY(position.setValue(500));
        bar.show(position);
        QCOMPARE(bar.filledWidth(), 25);
        QCOMPARE(bar.nextChange(position), 520.0);  // a pixel is 20 of 2000
        QVERIFY(position.setValue(519));
        bar.show(position);
        QCOMPARE(bar.filledWidth(), 25);
        QVERIFY(position.setValue(520));
        bar.show(position);
        QCOMPARE(bar.filledWidth(), 26);
        // What shows: 26 pixels of the highlight colour across the middle.
        const QImage shot = bar.grab().toImage();
        const QRgb fill = bar.palette().highlight().color().rgb();
        int filled = 0;
        for (int x = 0; x < shot.width(); ++x)
            filled += shot.pixel(x, shot.height() / 2) == fill;
        QCOMPARE(filled, 26);
    }

    void progressBarRepaintsOncePerPixel()
    {
        ProgressBar bar;
        bar.resize(54, 22);  // 50 pixels
        bar.QWidget::show();
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
        struct PaintCounter : QObject {
            int paints = 0;
            bool eventFilter(QObject *, QEvent *e) override
            {
                paints += e->type() == QEvent::Paint;
                return false;
            }
        } counter;
        bar.installEventFilter(&counter);
        ProgressModel position;
        QVERIFY(position.setMax(10000));
        for (int v = 0; v <= 10000; v += 10) {  // 1001 positions
            QVERIFY(position.setValue(v));
            bar.show(position);
            QCoreApplication::processEvents();
        }
        QCOMPARE(bar.filledWidth(), 50);
        QVERIFY2(counter.paints >= 1 && counter.paints <= 50, qPrintable(QString::number(counter.paints)));
    }
};

QTEST_MAIN(TestControls)
#include "tst_controls.moc"
