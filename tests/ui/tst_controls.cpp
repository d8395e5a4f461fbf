#include "sandbox.h"
#include "ui/controls/dirlist.h"
#include "ui/controls/filelist.h"
#include "ui/controls/progressbar.h"
#include "ui/controls/scrollbar.h"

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

    void progressBarShowsTheFraction()
    {
        ProgressBar bar;
        ProgressModel position;
        QVERIFY(position.setMax(2000));
        QVERIFY(position.setValue(500));
        bar.show(position);
        QCOMPARE(bar.value(), 2500);  // of 10000 steps
    }
};

QTEST_MAIN(TestControls)
#include "tst_controls.moc"
