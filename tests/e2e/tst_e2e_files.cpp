#include "desktop.h"
#include "picturefixtures.h"
#include "sandbox.h"

#include <QDir>
#include <QTest>

namespace {

const QString kTitle = QStringLiteral("^Tarnivox 98 1.0 Beta 1$");

void mouse(const QStringList &arguments) { Desktop::xdotool(arguments); }

}  // namespace

class TestFiles : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        if (Desktop::display().isEmpty())
            QSKIP("no test display: run the tests through scripts/test.sh");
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
        const QRect r = Desktop::geometry(window);
        const int menuBar = r.height() - 399;
        // The first row of the Image tab's file list (File1).
        const QPoint row(r.x() + (480 + 2680) / 15 + 30, r.y() + menuBar + (840 + 1680) / 15 + 37);
        const QString x = QString::number(row.x());
        const QString y = QString::number(row.y());
        mouse({QStringLiteral("mousemove"), x, y, QStringLiteral("click"), QStringLiteral("1")});
        mouse({QStringLiteral("mousemove"), x, y, QStringLiteral("click"), QStringLiteral("3")});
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
    }
};

QTEST_GUILESS_MAIN(TestFiles)
#include "tst_e2e_files.moc"
