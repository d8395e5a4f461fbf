/*
 * Checks the text the program answers to its help and version options, and that the help agrees
 * with the code that sorts files by ending. Both tests get their text through one helper, which
 * builds an argument vector as main would receive it. The first compares how the answer starts, or
 * that there is none; the second reads the file endings out of the help itself and passes each to
 * kindForCommandLine, so an ending listed under the wrong kind fails.
 */
#include "core/helpandversion.h"
#include "core/mediakind.h"

#include <QTest>
#include <vector>

namespace {

// The pointers in argv borrow the bytes of the arguments, which outlive the call.
std::optional<QByteArray> textFor(const QList<QByteArray> &arguments)
{
    std::vector<const char *> argv{"tarnivox"};
    for (const QByteArray &a : arguments)
        argv.push_back(a.constData());
    // The closing null is not counted: for "--help" the vector holds three entries and the count
    // passed is 2.
    argv.push_back(nullptr);
    return helpOrVersionText(static_cast<int>(argv.size()) - 1, argv.data());
}

}  // namespace

class TestHelpAndVersion : public QObject {
    Q_OBJECT
private slots:
    void answers_data()
    {
        QTest::addColumn<QList<QByteArray>>("arguments");
        QTest::addColumn<QByteArray>("starts");  // empty: no answer, the line names a file
        QTest::newRow("help") << QList<QByteArray>{"--help"} << QByteArray("Usage: tarnivox [FILE]\n");
        QTest::newRow("version") << QList<QByteArray>{"--version"} << QByteArray("tarnivox 1.0\n");
        QTest::newRow("no argument") << QList<QByteArray>{} << QByteArray();
        QTest::newRow("a file") << QList<QByteArray>{"/pics/cat.jpg"} << QByteArray();
        // The whole line is one path: an option with more after it is part of a name.
        QTest::newRow("help and more") << QList<QByteArray>{"--help", "me.wav"} << QByteArray();
        QTest::newRow("a name with the option") << QList<QByteArray>{"/pics/--help"} << QByteArray();
        // The quotes are part of the argument here, as a shell would have removed its own.
        QTest::newRow("quoted") << QList<QByteArray>{"\"--help\""} << QByteArray();
        QTest::newRow("other case") << QList<QByteArray>{"--Version"} << QByteArray();
        QTest::newRow("short") << QList<QByteArray>{"-h"} << QByteArray();
    }
    void answers()
    {
        QFETCH(QList<QByteArray>, arguments);
        QFETCH(QByteArray, starts);
        const std::optional<QByteArray> text = textFor(arguments);
        QCOMPARE(text.has_value(), !starts.isEmpty());
        if (text)
            QVERIFY2(text->startsWith(starts), text->constData());
    }

    // The endings the help lists are those that open in that kind's tab.
    void listedEndingsOpen_data()
    {
        QTest::addColumn<QByteArray>("label");
        QTest::addColumn<int>("kind");
        QTest::newRow("pictures") << QByteArray("  pictures  ") << int(MediaKind::Image);
        QTest::newRow("music") << QByteArray("  music     ") << int(MediaKind::Music);
        QTest::newRow("sound") << QByteArray("  sound     ") << int(MediaKind::Sound);
        QTest::newRow("video") << QByteArray("  video     ") << int(MediaKind::Video);
    }
    void listedEndingsOpen()
    {
        QFETCH(QByteArray, label);
        QFETCH(int, kind);
        const QByteArray help = textFor({"--help"}).value_or(QByteArray());
        // The newline ties the label to the start of a line. It is also why 1 is added below:
        // found at 100, a 12-character label puts the endings at 113.
        const qsizetype at = help.indexOf("\n" + label);
        QVERIFY(at >= 0);
        const QByteArray rest = help.mid(at + 1 + label.size());
        const QByteArray line = rest.left(rest.indexOf('\n'));
        // split keeps empty parts, so a doubled or trailing space in the help would test the bare
        // "name.".
        const QList<QByteArray> endings = line.split(' ');
        QVERIFY(!endings.isEmpty());
        for (const QByteArray &ending : endings) {
            const QString lower = QStringLiteral("name.") + QString::fromLatin1(ending);
            QCOMPARE(kindForCommandLine(lower), std::optional<MediaKind>(static_cast<MediaKind>(kind)));
            QCOMPARE(kindForCommandLine(lower.toUpper()), std::optional<MediaKind>(static_cast<MediaKind>(kind)));
        }
    }
};

QTEST_APPLESS_MAIN(TestHelpAndVersion)
#include "tst_helpandversion.moc"
