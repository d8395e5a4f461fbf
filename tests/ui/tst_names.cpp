/*
 * Collects the designed names from the table in docs/ARCHITECTURE.md and looks for each among the
 * object names of live windows. The main, tray and splash windows come from a started Program, the
 * other three are built by hand, and the names of all six and their descendants go into one set.
 */
#include "core/session.h"
#include "fakedrives.h"
#include "fakeports.h"
#include "windowfixtures.h"
#include "faketray.h"
#include "ui/aboutwindow.h"
#include "ui/fullscreenwindow.h"
#include "ui/controls/twipsgeometry.h"
#include "ui/mainwindow.h"
#include "ui/program.h"
#include "ui/selectlocation.h"
#include "ui/splashwindow.h"
#include "ui/trayiconwindow.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

// The designed names of the overview's table are the object names of the
// windows and controls that stand for them.
class TestNames : public QObject {
    Q_OBJECT
private slots:
    void everyNameInTheTableIsInTheWindowTree()
    {
        QFile doc(QStringLiteral(TARNIVOX_SOURCE_DIR "/docs/ARCHITECTURE.md"));
        QVERIFY(doc.open(QIODevice::ReadOnly));
        QStringList named;
        // Takes the first cell of a row whose first two cells are in backticks: | `Form11` |
        // `Form` | gives Form11. Other lines are passed over.
        static const QRegularExpression row(QStringLiteral("^\\| `([A-Za-z0-9]+)` \\| `[A-Za-z]+` \\|"));
        for (const QString &line : QString::fromUtf8(doc.readAll()).split(QLatin1Char('\n'))) {
            const QRegularExpressionMatch m = row.match(line);
            if (m.hasMatch())
                named << m.captured(1);
        }
        // Without this, a table that no longer matches the pattern would give no names and so none
        // missing.
        QVERIFY2(named.size() > 50, "the table of designed names was not found");

        ProgramFixture f;
        Program &program = f.program;
        program.start();
        // Runs the event loop until the main window exists; its pointer is used in the roots
        // below.
        QTRY_VERIFY(program.mainWindow());
        const TwipsGeometry g(15);
        AboutWindow about(g);
        SelectLocation dialog(g, f.drives, QSizeF(4530, 2805));
        FullScreenWindow fullScreen(f.pictures, g.twipsPerPixel());  // made by the program only while open
        QSet<QString> present;
        const QList<QObject *> roots{program.mainWindow(), program.trayWindow(), program.splash(), &about, &dialog,
                                     &fullScreen};
        for (QObject *root : roots) {
            present << root->objectName();
            // Searches all levels below the root but leaves out the root itself, hence the line
            // above.
            for (QObject *child : root->findChildren<QObject *>())
                present << child->objectName();
        }
        QStringList missing;
        for (const QString &name : named)
            if (!present.contains(name))
                missing << name;
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char(' '))));
        // Required even if no row of the table lists them.
        for (const char *inDialog : {"Drive1", "Dir1", "SSCommand2", "SSCommand1"})
            QVERIFY2(present.contains(QString::fromLatin1(inDialog)), inDialog);
    }
};

QTEST_MAIN(TestNames)
#include "tst_names.moc"
