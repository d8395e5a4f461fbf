/*
 * Checks that joinPath puts exactly one separator between folder and name, adding none when the
 * folder already ends with it.
 */
#include "core/pathjoin.h"

#include <QTest>

class TestPathJoin : public QObject {
    Q_OBJECT
private slots:
    void join_data()
    {
        QTest::addColumn<QString>("directory");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QChar>("separator");
        QTest::addColumn<QString>("expected");
        QTest::newRow("drive root") << "C:\\" << "A.BMP" << QChar('\\') << "C:\\A.BMP";
        QTest::newRow("below a drive") << "C:\\PICS" << "A.BMP" << QChar('\\') << "C:\\PICS\\A.BMP";
        QTest::newRow("posix root") << "/" << "a.bmp" << QChar('/') << "/a.bmp";
        QTest::newRow("posix folder") << "/home/pics" << "a.bmp" << QChar('/') << "/home/pics/a.bmp";
        // An empty name still gets the separator, so the result is the folder with a trailing
        // slash.
        QTest::newRow("no file selected") << "/home/pics" << "" << QChar('/') << "/home/pics/";
        // Only the separator passed in counts. The slash in the folder is kept as it is, and a
        // backslash is added.
        QTest::newRow("other separator is text") << "C:/PICS" << "A.BMP" << QChar('\\') << "C:/PICS\\A.BMP";
    }
    void join()
    {
        QFETCH(QString, directory);
        QFETCH(QString, name);
        QFETCH(QChar, separator);
        QFETCH(QString, expected);
        QCOMPARE(joinPath(directory, name, separator), expected);
    }
};

QTEST_GUILESS_MAIN(TestPathJoin)
#include "tst_pathjoin.moc"
