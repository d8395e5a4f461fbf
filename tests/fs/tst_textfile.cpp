/*
 * Checks the one-line configuration files on disk: reading takes the first line up to a comma or
 * line end, and writing replaces the whole file with one CR LF line. Each test works in its own
 * Sandbox, and failures must come with an error text when the caller passes a string for it.
 */
#include "fs/textfile.h"
#include "sandbox.h"

#include <QTest>

class TestTextFile : public QObject {
    Q_OBJECT
private slots:
    void firstField_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("readable");
        QTest::addColumn<QString>("field");
        QTest::newRow("CR LF") << QByteArray("1\r\n") << true << "1";
        QTest::newRow("LF") << QByteArray("C:\\WINDOWS\\\n") << true << "C:\\WINDOWS\\";
        QTest::newRow("no line end") << QByteArray("0") << true << "0";
        QTest::newRow("comma ends it") << QByteArray("1,0\r\n") << true << "1";
        QTest::newRow("second line ignored") << QByteArray("a\r\nb\r\n") << true << "a";
        QTest::newRow("empty line") << QByteArray("\r\n") << true << "";
        // No bytes at all counts as unreadable, while the empty line above is read as an empty
        // field. Callers can tell the two apart.
        QTest::newRow("no bytes") << QByteArray() << false << "";
        // A byte that is not UTF-8 becomes a lone surrogate, 0xDC00 + 0xFF = 0xDCFF, so its value
        // is not lost.
        QTest::newRow("not utf-8 kept") << QByteArray("/d/\xff\r\n") << true << (QStringLiteral("/d/") + QChar(0xDCFF));
    }
    void firstField()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, readable);
        QFETCH(QString, field);
        Sandbox box;
        QVERIFY(box.writeBytes("f.cfg", content));
        const std::optional<QString> read = textfile::readFirstField(box.file("f.cfg"));
        QCOMPARE(read.has_value(), readable);
        if (readable)
            QCOMPARE(*read, field);
    }

    void missingFileIsNotRead()
    {
        Sandbox box;
        QString error;
        QVERIFY(!textfile::readFirstField(box.file("missing.cfg"), &error));
        QVERIFY(!error.isEmpty());
    }

    void writeReplacesWithOneCrLfLine()
    {
        Sandbox box;
        // Longer than the new line on purpose: without truncation, old bytes would remain after
        // it.
        QVERIFY(box.writeBytes("res.cfg", "a much longer old content\r\nsecond\r\n"));
        QVERIFY(textfile::writeLine(box.file("res.cfg"), QStringLiteral("1")));
        // Read raw, since readFirstField would ignore anything left after the first line.
        QFile f(box.file("res.cfg"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("1\r\n"));
    }

    void writeIntoMissingFolderFails()
    {
        Sandbox box;
        QString error;
        QVERIFY(!textfile::writeLine(box.file("no/such/res.cfg"), QStringLiteral("1"), &error));
        QVERIFY(!error.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestTextFile)
#include "tst_textfile.moc"
