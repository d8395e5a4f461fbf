#include "sandbox.h"
#include "ui/controls/dirlist.h"
#include "ui/controls/filelist.h"
#include "ui/controls/fittext.h"
#include "ui/controls/progressbar.h"
#include "ui/controls/scrollbar.h"

#include <QApplication>
#include <QImage>
#include <QSignalSpy>
#include <QTest>

class TestControls : public QObject {
    Q_OBJECT
private slots:
    // A one-line label keeps its sentence whole and shortens only the file's
    // name or path in it, in the middle; too narrow even for that, it is cut
    // at its end.
    void aLineKeepsItsSentence_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("sentenceWhole");
        const QString name = QStringLiteral("a_very_long_holiday_picture_name_from_the_camera_of_someone.jpg");
        QTest::newRow("fits") << QStringLiteral("Copy a.jpg into the folder above.") << 400 << true;
        QTest::newRow("long name") << QStringLiteral("Copy %1 into the folder above.").arg(name) << 300 << true;
        QTest::newRow("long path") << QStringLiteral("Copying a.jpg into /media/usb/%1").arg(name) << 250 << true;
        QTest::newRow("too narrow") << QStringLiteral("Copy %1 into the folder above.").arg(name) << 60 << false;
    }
    void aLineKeepsItsSentence()
    {
        QFETCH(QString, text);
        QFETCH(int, width);
        QFETCH(bool, sentenceWhole);
        const QFontMetrics metrics(QApplication::font());
        const QString shown = fitLineByItsWidestWord(text, metrics, width);
        QVERIFY(metrics.horizontalAdvance(shown) <= width);
        if (!sentenceWhole)
            return;
        const QStringList said = text.split(QLatin1Char(' ')), seen = shown.split(QLatin1Char(' '));
        QCOMPARE(seen.size(), said.size());
        int shortened = 0;
        for (qsizetype i = 0; i < said.size(); ++i) {
            if (seen[i] == said[i])
                continue;
            ++shortened;
            QVERIFY(seen[i].contains(QChar(0x2026)));
            QCOMPARE(seen[i].right(3), said[i].right(3));
        }
        QVERIFY(shortened <= 1);
    }

    // Every way a person selects a file raises Click once, with the selected
    // name already in place when the handler reads it.
    void fileListRaisesClickWithTheNameInPlace()
    {
        Sandbox box;
        for (const char *name : {"a.jpg", "b.JPG", "c.jpg", "d.txt"})
            QVERIFY(box.writeBytes(name, "x"));
        FileList list;
        list.setPattern(QStringLiteral("*.JPG"));
        QVERIFY(list.setPath(box.path()));
        QTRY_COMPARE(list.model().count(), 3);  // the names are read on a worker
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        QStringList seen;  // the name the list answers at each Click
        connect(&list, &FileList::entrySelected, &list, [&] { seen << list.fileName(); });
        QSignalSpy enters(&list, &FileList::enterPressed);
        QSignalSpy doubles(&list, &FileList::entryDoubleClicked);
        QSignalSpy presses(&list, &FileList::mousePressed);
        const auto rowCentre = [&](int row) { return list.visualRect(list.model().index(row)).center(); };

        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, rowCentre(1));
        QCOMPARE(seen, QStringList{QStringLiteral("b.JPG")});
        QTest::keyClick(&list, Qt::Key_Down);
        QTest::keyClick(&list, Qt::Key_Home);
        QTest::keyClick(&list, Qt::Key_End);
        QCOMPARE(seen, (QStringList{"b.JPG", "c.jpg", "a.jpg", "c.jpg"}));
        QTest::mouseClick(list.viewport(), Qt::RightButton, {}, rowCentre(0));
        QCOMPARE(presses.size(), 2);  // the left press before it, and this one
        QCOMPARE(presses.last().at(0).value<Qt::MouseButton>(), Qt::RightButton);
        QCOMPARE(seen.last(), QStringLiteral("a.jpg"));  // the popup acts on the row pressed
        QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, rowCentre(2));
        QCOMPARE(doubles.size(), 1);
        QCOMPARE(list.fileName(), QStringLiteral("c.jpg"));
        const int clicks = seen.size();
        QTest::keyClick(&list, Qt::Key_Return);
        QTest::keyClick(&list, Qt::Key_Space);
        QCOMPARE(enters.size(), 1);  // Return, not Space
        QCOMPARE(seen.size(), clicks);  // keys that do not move raise no Click
        list.setListIndex(0);
        QCOMPARE(list.fileName(), QStringLiteral("a.jpg"));

        // Read again with a file added before it, the chosen file stays
        // chosen, and the next key moves on from it.
        QTest::keyClick(&list, Qt::Key_Down);
        QCOMPARE(list.fileName(), QStringLiteral("b.JPG"));
        QVERIFY(box.writeBytes("aa.jpg", "x"));
        list.model().requestRefresh();
        QTRY_COMPARE(list.model().count(), 4);
        QCOMPARE(list.fileName(), QStringLiteral("b.JPG"));
        QTest::keyClick(&list, Qt::Key_Down);
        QCOMPARE(list.fileName(), QStringLiteral("c.jpg"));
    }

    // The last file chosen, the list read again with a file added after it:
    // the chosen file stays chosen and in sight. More files than the list
    // lays out in one batch: the reset scrolled to where the first batch ended.
    void aChosenFileStaysInSightWhenTheListIsReadAgain()
    {
        Sandbox box;
        for (int i = 0; i < 25000; ++i)
            QVERIFY(box.writeBytes(QByteArray::number(100000 + i) + ".jpg", ""));
        FileList list;
        list.setPattern(QStringLiteral("*.jpg"));
        list.resize(150, 200);
        QVERIFY(list.setPath(box.path()));
        QTRY_COMPARE(list.model().count(), 25000);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        list.setFocus();
        QTest::keyClick(&list, Qt::Key_End);
        QCOMPARE(list.fileName(), QStringLiteral("124999.jpg"));
        QVERIFY(box.writeBytes("200000.jpg", ""));
        list.model().requestRefresh();
        QTRY_COMPARE(list.model().count(), 25001);
        QCOMPARE(list.fileName(), QStringLiteral("124999.jpg"));
        QTRY_VERIFY(list.viewport()->rect().contains(list.visualRect(list.currentIndex())));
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
        QTRY_COMPARE(m.subfolderCount(), 2);  // read on a worker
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

    // Min stays at the left end even above Max, and a press on an arrow or in
    // the trough moves the thumb toward the side pressed, whichever way the
    // range runs.
    void scrollBarMovesTowardTheSidePressed_data()
    {
        QTest::addColumn<int>("min");
        QTest::addColumn<int>("max");
        QTest::addColumn<int>("leftEnd");
        QTest::newRow("small picture: Min above Max") << 3015 << 0 << 3015;
        QTest::newRow("large photo: beyond 16 bits") << 0 << 40000 << 0;
        QTest::newRow("after zoom out: both negative") << -100 << -3000 << -100;
    }
    void scrollBarMovesTowardTheSidePressed()
    {
        QFETCH(int, min);
        QFETCH(int, max);
        QFETCH(int, leftEnd);
        ScrollBar bar(Qt::Horizontal);
        bar.resize(200, 17);
        bar.setVisible(true);
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
        QSignalSpy moves(&bar, &ScrollBar::moved);
        ScrollModel range;
        range.setMin(min);
        range.setMax(max);
        range.setValue((min + max) / 2);
        bar.show(range);
        QCOMPARE(moves.size(), 0);  // showing is not moving
        const int middle = range.value();
        const int towardRight = max > min ? 1 : -1;  // the value's direction at the right end
        const QPoint rightArrow(bar.width() - 4, bar.height() / 2);
        const QPoint leftArrow(4, bar.height() / 2);
        QTest::mouseClick(&bar, Qt::LeftButton, {}, rightArrow);
        QCOMPARE(moves.size(), 1);
        QCOMPARE((moves.last().at(0).toInt() - middle) * towardRight, bar.singleStep());
        QTest::mouseClick(&bar, Qt::LeftButton, {}, leftArrow);
        QTest::mouseClick(&bar, Qt::LeftButton, {}, leftArrow);
        QCOMPARE((moves.last().at(0).toInt() - middle) * towardRight, -bar.singleStep());
        // Home drives the thumb to the left end, where Min is.
        QTest::keyClick(&bar, Qt::Key_Home);
        QCOMPARE(moves.last().at(0).toInt(), leftEnd);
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
