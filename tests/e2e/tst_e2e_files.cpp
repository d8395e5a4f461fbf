#include "desktop.h"
#include "picturefixtures.h"
#include "sandbox.h"
#include "needs.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTest>

namespace {

const QString kTitle = QStringLiteral("^Tarnivox 98 1.0 Beta 1$");

void mouse(const QStringList &arguments) { Desktop::xdotool(arguments); }

// Where things are in the main window, in the screen's pixels.
struct MainWindowPlaces {
    QPoint firstFileRow;  // the Image tab's file list (File1)
    QRect preview;        // the Image tab's preview (Image2)
};

MainWindowPlaces placesOf(const QString &window)
{
    const QRect r = Desktop::geometry(window);
    const int menuBar = r.height() - 399;
    return {QPoint(r.x() + (480 + 2680) / 15 + 30, r.y() + menuBar + (840 + 1680) / 15 + 37),
            QRect(r.x() + (480 + 3385) / 15 + 2, r.y() + menuBar + (840 + 240) / 15 + 28, 1305 / 15, 1305 / 15)};
}

// Clicks a row, then opens its pop-up with the right button; true once the
// menu's window is there to take keys (pressed before, they would go to the list).
bool openPopupAt(qint64 pid, const QPoint &row)
{
    const QString x = QString::number(row.x());
    const QString y = QString::number(row.y());
    const qsizetype windows = Desktop::windows(pid).size();
    mouse({QStringLiteral("mousemove"), x, y, QStringLiteral("click"), QStringLiteral("1")});
    mouse({QStringLiteral("mousemove"), x, y, QStringLiteral("click"), QStringLiteral("3")});
    QElapsedTimer clock;
    clock.start();
    while (Desktop::windows(pid).size() <= windows) {
        if (clock.hasExpired(10000))
            return false;
        QTest::qWait(50);
    }
    return true;
}

}  // namespace

class TestFiles : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        TARNIVOX_NEED(!Desktop::display().isEmpty(), "test display");
    }

    // A right click on a picture in the Image tab, Copy File, a folder in
    // "Select Location" and Done: the picture's bytes land in that folder.
    void copyFileByTheMenu()
    {
        Sandbox box;
        Sandbox driveC;
        const QByteArray picture = fixtures::jpeg(300, 200);
        QVERIFY(box.writeBytes("a.jpg", picture));
        QVERIFY(box.makeFolder(QStringLiteral("out")));
        RunningProgram program(driveC.path(), {}, box.path());
        const QString window = Desktop::waitForWindow(program.process.processId(), kTitle);
        QVERIFY2(!window.isEmpty(), "the main window did not appear");
        QVERIFY2(openPopupAt(program.process.processId(), placesOf(window).firstFileRow), "the pop-up did not open");
        // The pop-up's last two items are Copy File and Move File.
        Desktop::key(QStringLiteral("Up"));
        Desktop::key(QStringLiteral("Up"));
        Desktop::key(QStringLiteral("Return"));

        const QString dialog = Desktop::waitForWindow(program.process.processId(), QStringLiteral("^Select Location$"));
        QVERIFY2(!dialog.isEmpty(), "Select Location did not appear");
        // Places below the folder list, from the dialog's foot: it grows
        // taller than designed (2775 twips inside) by what the list needs.
        const int foot = Desktop::geometry(dialog).height() - 2775 / 15;
        // The pointer on the dialog (its line under the list) gives it the
        // keys; the folder list has them: down to the working folder's first
        // subfolder, and open it.
        Desktop::click(dialog, 40, foot + 1980 / 15);
        Desktop::key(QStringLiteral("Down"));
        Desktop::key(QStringLiteral("Return"));
        Desktop::click(dialog, 120 / 15 + 70, foot + 2280 / 15 + 12);  // Done

        const QString copy = box.file(QStringLiteral("out/a.jpg"));
        QTRY_COMPARE_WITH_TIMEOUT(Sandbox::contentOf(copy), picture, 15000);
        QCOMPARE(Sandbox::contentOf(box.file(QStringLiteral("a.jpg"))), picture);
        QCOMPARE(QDir(box.file(QStringLiteral("out"))).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("a.jpg")});
        QTRY_VERIFY_WITH_TIMEOUT(Desktop::xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--all"), QStringLiteral("--pid"),
                                                   QString::number(program.process.processId()), QStringLiteral("--name"),
                                                   QStringLiteral("^Select Location$")})
                                     .isEmpty(),
                                 10000);
        // The keyboard is the main window's again, with or without a window manager.
        QVERIFY2(Desktop::menuOpensByKey(program.process.processId(), QStringLiteral("alt+f")),
                 "keys went nowhere once the dialog had closed");
        Desktop::key(QStringLiteral("Escape"));
    }

    // A right click on a picture and Delete File: the picture goes to the
    // desktop's trash with a record that leads back to it, the list shows it
    // no more, and nothing else in the folder changes.
    void deleteFileByTheMenu()
    {
        Sandbox box;
        Sandbox driveC;
        Sandbox home;
        const QByteArray picture = fixtures::jpeg(300, 200);
        QVERIFY(box.writeBytes("a.jpg", picture));
        QVERIFY(box.writeBytes("b.jpg", "not a picture"));
        QVERIFY(box.writeBytes("c.jpg", picture));
        qputenv("XDG_DATA_HOME", QFile::encodeName(home.path()));
        RunningProgram program(driveC.path(), {}, box.path());
        qunsetenv("XDG_DATA_HOME");
        const QString window = Desktop::waitForWindow(program.process.processId(), kTitle);
        QVERIFY2(!window.isEmpty(), "the main window did not appear");
        const MainWindowPlaces places = placesOf(window);
        QVERIFY2(openPopupAt(program.process.processId(), places.firstFileRow), "the pop-up did not open");
        // Delete File is the third item from the bottom.
        for (int i = 0; i < 3; ++i)
            Desktop::key(QStringLiteral("Up"));
        Desktop::key(QStringLiteral("Return"));

        QTRY_COMPARE_WITH_TIMEOUT(Sandbox::contentOf(home.file(QStringLiteral("Trash/files/a.jpg"))), picture, 15000);
        QCOMPARE(Sandbox::contentOf(box.file(QStringLiteral("a.jpg"))), QByteArray("<missing>"));
        QCOMPARE(Sandbox::contentOf(box.file(QStringLiteral("b.jpg"))), QByteArray("not a picture"));
        QCOMPARE(QDir(box.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 (QStringList{QStringLiteral("b.jpg"), QStringLiteral("c.jpg")}));
        const QByteArray info = Sandbox::contentOf(home.file(QStringLiteral("Trash/info/a.jpg.trashinfo")));
        QVERIFY2(info.contains("\nPath=" + QFile::encodeName(box.file(QStringLiteral("a.jpg"))).toPercentEncoding("/") + '\n'),
                 info.constData());
        // The list was read again: its first row is b.jpg now, and the one
        // below it c.jpg, whose red shows in the preview. Before, the row
        // below the first was b.jpg, which shows nothing.
        mouse({QStringLiteral("mousemove"), QString::number(places.firstFileRow.x()), QString::number(places.firstFileRow.y()),
               QStringLiteral("click"), QStringLiteral("1")});
        Desktop::key(QStringLiteral("Down"));
        QVERIFY2(Desktop::waitForRed(places.preview, 200), "the list still shows the deleted picture");
    }
};

QTEST_GUILESS_MAIN(TestFiles)
#include "tst_e2e_files.moc"
