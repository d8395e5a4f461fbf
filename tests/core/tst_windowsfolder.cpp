/*
 * Runs a table of folder paths through windowsFolderInDriveC with drive C fixed at /c, in Unix and
 * in C: form, and compares each answer as text.
 */
#include "core/windowsfolder.h"

#include <QTest>

// Where windir.cfg's folder lies in drive C, worked out as text.
class TestWindowsFolder : public QObject {
    Q_OBJECT
private slots:
    void folders_data()
    {
        QTest::addColumn<QString>("windowsDir");
        QTest::addColumn<QString>("expected");  // "!" for no folder in drive C
        QTest::newRow("drive C's windows folder") << "/c/windows/" << "windows";
        QTest::newRow("without the separator") << "/c/windows" << "windows";
        QTest::newRow("drive C's root") << "/c/" << "";
        QTest::newRow("drive C's root without it") << "/c" << "";
        QTest::newRow("C:\\\\") << "C:\\\\" << "";
        QTest::newRow("c:/") << "c:/" << "";
        QTest::newRow("C:\\\\WINDOWS\\\\") << "C:\\\\WINDOWS\\\\" << "WINDOWS";
        // At the root of C: the two steps up go nowhere, so only x is left. The Unix path
        // /c/../etc/ below does leave the drive.
        QTest::newRow("C:\\\\..\\\\ stays in drive C") << "C:\\\\..\\\\..\\\\x\\\\" << "x";
        QTest::newRow("C:WINDOWS, relative") << "C:WINDOWS" << "!";
        QTest::newRow("D:\\\\") << "D:\\\\" << "!";
        QTest::newRow("a sibling") << "/cc/windows/" << "!";
        QTest::newRow("climbing out") << "/c/../etc/" << "!";
        QTest::newRow("relative") << "windows/" << "!";
        QTest::newRow("empty") << "" << "!";
    }
    void folders()
    {
        QFETCH(QString, windowsDir);
        QFETCH(QString, expected);
        // An empty string already means the root of drive C, so a missing result becomes "!" to
        // keep the two apart.
        QCOMPARE(windowsFolderInDriveC(QStringLiteral("/c"), windowsDir).value_or(QStringLiteral("!")), expected);
    }
};

QTEST_GUILESS_MAIN(TestWindowsFolder)
#include "tst_windowsfolder.moc"
