#include "core/mediakind.h"

#include <QTest>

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
        QTest::newRow("mixed case") << "/pics/cat.Jpg" << none << none;
        QTest::newRow("MPG only by search") << "/v/clip.MPG" << none << std::optional(MediaKind::Video);
        QTest::newRow("mov only by search") << "/v/clip.mov" << none << std::optional(MediaKind::Video);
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

    void kindsHaveTheirTabsAndPatterns()
    {
        QCOMPARE(mediaKindInfo(MediaKind::Image).tabIndex, 0);
        QCOMPARE(mediaKindInfo(MediaKind::Video).tabIndex, 3);
        QCOMPARE(QString::fromLatin1(mediaKindInfo(MediaKind::Video).tabCaption), QStringLiteral("MCI"));
        QCOMPARE(QString::fromLatin1(mediaKindInfo(MediaKind::Video).listPattern), QString());
        QCOMPARE(QString::fromLatin1(mediaKindInfo(MediaKind::Sound).searchPattern), QStringLiteral("*.wav"));
    }
};

QTEST_GUILESS_MAIN(TestMediaKind)
#include "tst_mediakind.moc"
