/*
 * Checks how a path is sorted into a media kind by three lookups: the start-up table, the search
 * table and the command line, which accepts more names than the start-up table. Two data-driven
 * tests hold the expected answers, with an empty optional for a path of no known kind. A third
 * ties the command line to the desktop menu entry and the MIME database, and the last pins down
 * tab numbers, a caption and patterns.
 */
#include "core/mediakind.h"

#include <QFile>
#include <QMimeDatabase>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

// QTest columns keep their values through Qt's meta-type system, so the optional is declared to it
// here, at global scope and ahead of the first addColumn that uses it.
Q_DECLARE_METATYPE(std::optional<MediaKind>)

class TestMediaKind : public QObject {
    Q_OBJECT
private slots:
    void tables_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<std::optional<MediaKind>>("startup");
        QTest::addColumn<std::optional<MediaKind>>("search");
        const std::optional<MediaKind> none;
        QTest::newRow("upper image") << "C:\\PICS\\CAT.JPG" << std::optional(MediaKind::Image) << std::optional(MediaKind::Image);
        QTest::newRow("lower image") << "/pics/cat.jpg" << std::optional(MediaKind::Image) << std::optional(MediaKind::Image);
        // All upper and all lower case match, but Jpg is in neither table, so these two lookups do
        // not simply ignore case.
        QTest::newRow("mixed case") << "/pics/cat.Jpg" << none << none;
        QTest::newRow("MPG only by search") << "/v/clip.MPG" << none << std::optional(MediaKind::Video);
        QTest::newRow("mov only by search") << "/v/clip.mov" << none << std::optional(MediaKind::Video);
        // The ending decides, with no dot asked for: C:\XBMP ends in BMP and counts as an image.
        // In the trailing quote row the JPG is not at the end, so it does not count.
        QTest::newRow("no dot") << "C:\\XBMP" << std::optional(MediaKind::Image) << std::optional(MediaKind::Image);
        QTest::newRow("music") << "song.RMI" << std::optional(MediaKind::Music) << std::optional(MediaKind::Music);
        QTest::newRow("sound") << "tone.wav" << std::optional(MediaKind::Sound) << std::optional(MediaKind::Sound);
        QTest::newRow("video") << "clip.AVI" << std::optional(MediaKind::Video) << std::optional(MediaKind::Video);
        QTest::newRow("cursor") << "arrow.cur" << std::optional(MediaKind::Image) << std::optional(MediaKind::Image);
        QTest::newRow("short path") << "jp" << none << none;
        QTest::newRow("empty") << "" << none << none;
        QTest::newRow("other") << "notes.txt" << none << none;
        QTest::newRow("trailing quote") << "C:\\A.JPG\" next" << none << none;
    }
    void tables()
    {
        QFETCH(QString, path);
        QFETCH(std::optional<MediaKind>, startup);
        QFETCH(std::optional<MediaKind>, search);
        QCOMPARE(kindByStartupTable(path), startup);
        QCOMPARE(kindBySearchTable(path), search);
    }

    // The command line opens what the start-up table knows, and every other
    // name of the file types a desktop hands the program.
    void commandLineKinds_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<std::optional<MediaKind>>("kind");
        const std::optional<MediaKind> none;
        QTest::newRow("table") << "C:\\PICS\\CAT.JPG" << std::optional(MediaKind::Image);
        QTest::newRow("table, no dot") << "C:\\XBMP" << std::optional(MediaKind::Image);
        QTest::newRow("table, riff midi") << "song.rmi" << std::optional(MediaKind::Music);
        QTest::newRow("jpeg") << "/pics/photo.jpeg" << std::optional(MediaKind::Image);
        QTest::newRow("JPE") << "/pics/PHOTO.JPE" << std::optional(MediaKind::Image);
        // The start-up table gives no kind for this name, so the command line has to recognise it
        // by a rule of its own.
        QTest::newRow("mixed case") << "/pics/cat.Jpg" << std::optional(MediaKind::Image);
        QTest::newRow("mov") << "/v/clip.mov" << std::optional(MediaKind::Video);
        QTest::newRow("mpg") << "/v/clip.mpg" << std::optional(MediaKind::Video);
        QTest::newRow("MPEG") << "/v/CLIP.MPEG" << std::optional(MediaKind::Video);
        QTest::newRow("midi") << "song.midi" << std::optional(MediaKind::Music);
        QTest::newRow("wave, mixed case") << "tone.Wav" << std::optional(MediaKind::Sound);
        QTest::newRow("other video") << "/v/clip.mkv" << none;
        QTest::newRow("other") << "notes.txt" << none;
        QTest::newRow("empty") << "" << none;
        QTest::newRow("trailing quote") << "C:\\A.JPG\" next" << none;
    }
    void commandLineKinds()
    {
        QFETCH(QString, path);
        QFETCH(std::optional<MediaKind>, kind);
        QCOMPARE(kindForCommandLine(path), kind);
    }

    // The menu entry claims exactly the types the command line opens, and
    // each of them by every name the MIME database gives it: a file manager
    // never hands over a file that the program then ignores.
    void menuEntryClaimsWhatTheCommandLineOpens()
    {
        QFile entry(QStringLiteral(DESKTOP_ENTRY));
        QVERIFY(entry.open(QIODevice::ReadOnly));
        QSet<QString> claimed;
        for (const QByteArray &line : entry.readAll().split('\n')) {
            // The key with its equals sign is 9 characters long, so mid(9) leaves the list. A
            // closing semicolon yields an empty last item, which is skipped.
            if (line.startsWith("MimeType="))
                for (const QByteArray &type : line.mid(9).split(';'))
                    if (!type.isEmpty())
                        claimed.insert(QString::fromLatin1(type));
        }
        QSet<QString> opened;
        for (const OpenedFileType &type : openedFileTypes())
            opened.insert(QString::fromLatin1(type.mimeType));
        // Sets are compared, so the order of the types does not matter, but a type missing on
        // either side fails the test.
        QCOMPARE(claimed, opened);

        const QMimeDatabase database;
        for (const OpenedFileType &opened : openedFileTypes()) {
            const QMimeType type = database.mimeTypeForName(QString::fromLatin1(opened.mimeType));
            QVERIFY2(type.isValid() && type.name() == QLatin1String(opened.mimeType),
                     opened.mimeType);  // a name the database knows, not an alias
            // Without this check a type with no patterns would pass untested, as the loop below
            // would run zero times.
            QVERIFY2(!type.globPatterns().isEmpty(), opened.mimeType);
            for (const QString &pattern : type.globPatterns()) {
                // Turns a glob into a plain file name: *.jpg becomes name.jpg, and a bracketed set
                // becomes 1, so *.[0-9] would give name.1. The name is then tried as it stands and
                // in upper case, as /some/name.jpg and /some/NAME.JPG.
                QString name = pattern;
                name.replace(QLatin1Char('*'), QLatin1String("name"));
                name.replace(QRegularExpression(QStringLiteral("\\[[^]]*\\]")), QStringLiteral("1"));
                for (const QString &path : {QStringLiteral("/some/") + name, QStringLiteral("/some/") + name.toUpper()})
                    QVERIFY2(kindForCommandLine(path) == std::optional(opened.kind),
                             qPrintable(path + QStringLiteral(" (") + type.name() + QLatin1Char(')')));
            }
        }
    }

    void kindsHaveTheirTabsAndPatterns()
    {
        QCOMPARE(mediaKindInfo(MediaKind::Image).tabIndex, 0);
        QCOMPARE(mediaKindInfo(MediaKind::Video).tabIndex, 3);
        // Captions and patterns are turned into QString so that both sides of QCOMPARE have one
        // type and a mismatch prints as text.
        QCOMPARE(QString::fromLatin1(mediaKindInfo(MediaKind::Video).tabCaption), QStringLiteral("MCI"));
        QCOMPARE(QString::fromLatin1(mediaKindInfo(MediaKind::Video).listPattern), QString());
        QCOMPARE(QString::fromLatin1(mediaKindInfo(MediaKind::Sound).searchPattern), QStringLiteral("*.wav"));
    }
};

QTEST_GUILESS_MAIN(TestMediaKind)
#include "tst_mediakind.moc"
