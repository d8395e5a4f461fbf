/*
 * Checks the rules for how much memory pictures may take, and the reading of EXIF blocks and
 * metafile frames. The budget tests pass in the machine's memory, the limits and the text of the
 * kernel's files as plain values, so the results do not depend on the machine they run on. A room
 * is first worked out from a control group, then joined with the other limits into a budget. The
 * picture tests build their files in memory with the fixtures, and some are then damaged at chosen
 * offsets.
 */
#include "formats/jpegexif.h"
#include "core/picturebudget.h"
#include "formats/wmfframe.h"
#include "picturefixtures.h"

#include <QHash>
#include <QTest>

class TestPictureRules : public QObject {
    Q_OBJECT
private slots:
    // An eighth of the machine's memory, between 64 MiB and 512 MiB.
    void theBudgetFollowsTheMachine_data()
    {
        QTest::addColumn<qint64>("physical");
        QTest::addColumn<qint64>("budget");
        const qint64 mib = qint64(1) << 20;
        // An eighth would be 3 GiB, which is cut to 512 MiB.
        QTest::newRow("24 GiB: the ceiling") << 24 * 1024 * mib << 512 * mib;
        QTest::newRow("2 GiB: an eighth") << 2048 * mib << 256 * mib;
        // An eighth would be 32 MiB, which is raised to 64 MiB.
        QTest::newRow("256 MiB: the floor") << 256 * mib << 64 * mib;
        // A size of 0 stands for unknown and takes the floor, not a budget of nothing.
        QTest::newRow("unknown: the floor") << qint64(0) << 64 * mib;
    }
    void theBudgetFollowsTheMachine()
    {
        QFETCH(qint64, physical);
        QFETCH(qint64, budget);
        QCOMPARE(picturebudget::forPhysicalMemory(physical), budget);
    }

    // The room a memory control group leaves, read from the kernel's files
    // as they are on cgroup v1 and v2 machines and in containers.
    void theControlGroupLimitsTheRoom_data()
    {
        QTest::addColumn<QByteArray>("procSelfCgroup");
        QTest::addColumn<QStringList>("files");  // path, text, path, text...
        QTest::addColumn<qint64>("resident");
        QTest::addColumn<qint64>("room");  // -1: no limit
        const qint64 mib = qint64(1) << 20;
        // The memory line is neither the first nor the only one with a path, so it must be found
        // by its controller's name. The others lead to a different group.
        const QByteArray v1 = "12:pids:/user.slice\n4:memory:/session/app\n1:name=systemd:/user.slice\n0::/user.slice\n";
        const QString app = QStringLiteral("/sys/fs/cgroup/memory/session/app");
        const QString session = QStringLiteral("/sys/fs/cgroup/memory/session");
        // 2^63 - 4096, the kernel's way of writing "no limit" on v1. It is a valid number, so it
        // has to be recognised rather than fail to parse.
        const QString v1None = QStringLiteral("9223372036854771712\n");
        // 300 MiB less the 60 MiB of total_rss. The plain rss of 50 MiB would give 250, so
        // total_rss, which takes in the groups below, goes first. The cache lines are not counted
        // as used.
        QTest::newRow("v1: the group's limit less its rss")
            << v1 << QStringList{app + "/memory.limit_in_bytes", "314572800\n", app + "/memory.stat", "cache 99999999\nrss 52428800\ntotal_cache 9\ntotal_rss 62914560\n"}
            << 10 * mib << 240 * mib;
        QTest::newRow("v1: no total_rss, rss")
            << v1 << QStringList{app + "/memory.limit_in_bytes", "314572800\n", app + "/memory.stat", "cache 1\nrss 52428800\n"}
            << 10 * mib << 250 * mib;
        // 300 - 40 = 260 MiB: without a stat file the process's own memory is what is known to be
        // used.
        QTest::newRow("v1: no stat, the process's own resident memory")
            << v1 << QStringList{app + "/memory.limit_in_bytes", "314572800\n"} << 40 * mib << 260 * mib;
        // The larger of the two figures counts: 100 MiB resident against 1 MiB in the stat gives
        // 300 - 100 = 200.
        QTest::newRow("v1: the process holds more than the stat says")
            << v1 << QStringList{app + "/memory.limit_in_bytes", "314572800\n", app + "/memory.stat", "total_rss 1048576\n"}
            << 100 * mib << 200 * mib;
        // The walk goes from the group through its parent to the root, and finding no limit on the
        // way is an answer of its own, not a very large room.
        QTest::newRow("v1: unlimited up to the root") << v1
            << QStringList{app + "/memory.limit_in_bytes", v1None, session + "/memory.limit_in_bytes", v1None,
                           "/sys/fs/cgroup/memory/memory.limit_in_bytes", v1None}
            << 40 * mib << qint64(-1);
        // The group itself is unlimited, so the parent decides: 200 MiB less the 100 MiB in the
        // parent's own stat. This limit has no newline at its end, which must not matter.
        QTest::newRow("v1: a parent's limit is tighter")
            << v1 << QStringList{app + "/memory.limit_in_bytes", v1None, session + "/memory.limit_in_bytes", "209715200",
                                 session + "/memory.stat", "total_rss 104857600\n"}
            << 40 * mib << 100 * mib;
        // The controllers are a comma-separated list, and "memory" stands in its middle.
        QTest::newRow("v1: controllers named together")
            << QByteArray("5:cpuacct,memory,cpu:/box\n") << QStringList{"/sys/fs/cgroup/memory/box/memory.limit_in_bytes", "104857600"}
            << 4 * mib << 96 * mib;
        // 100 MiB less 200 MiB ends at 0 and not below. Zero means nothing is left, which is not
        // the same as no limit.
        QTest::newRow("v1: used past the limit") << v1 << QStringList{app + "/memory.limit_in_bytes", "104857600"} << 200 * mib << qint64(0);
        const QByteArray v2 = "0::/user.slice/user-1000.slice/session-2.scope\n";
        const QString scope = QStringLiteral("/sys/fs/cgroup/user.slice/user-1000.slice/session-2.scope");
        const QString user = QStringLiteral("/sys/fs/cgroup/user.slice/user-1000.slice");
        // Only anon counts as used, 60 of 300 MiB. The file figure is larger than the whole limit,
        // so counting it would leave no room.
        QTest::newRow("v2: memory.max less anon")
            << v2 << QStringList{scope + "/memory.max", "314572800\n", scope + "/memory.stat", "anon 62914560\nfile 900000000\n"}
            << 10 * mib << 240 * mib;
        QTest::newRow("v2: max is no limit")
            << v2 << QStringList{scope + "/memory.max", "max\n", user + "/memory.max", "max\n"} << 10 * mib << qint64(-1);
        // 500 MiB less the 100 MiB resident, as the slice has no stat file in this row.
        QTest::newRow("v2: the user's slice limits")
            << v2 << QStringList{scope + "/memory.max", "max\n", user + "/memory.max", "524288000\n"} << 100 * mib << 400 * mib;
        QTest::newRow("v2: a container's own root") << QByteArray("0::/\n")
            << QStringList{"/sys/fs/cgroup/memory.max", "268435456\n"} << 16 * mib << 240 * mib;
        // The files are looked up by their exact path, so a doubled slash before "memory.max"
        // would find nothing.
        QTest::newRow("v2: a trailing slash") << QByteArray("0::/box/\n")
            << QStringList{"/sys/fs/cgroup/box/memory.max", "268435456\n"} << 16 * mib << 240 * mib;
        // The unified tree has the tighter limit here, 50 MiB, and it is still left aside because
        // the memory controller is on v1.
        QTest::newRow("hybrid: v1's memory wins over the unified tree")
            << QByteArray("4:memory:/a\n0::/b\n")
            << QStringList{"/sys/fs/cgroup/memory/a/memory.limit_in_bytes", "104857600", "/sys/fs/cgroup/b/memory.max", "52428800"}
            << 0 * mib << 100 * mib;
        QTest::newRow("no memory controller") << QByteArray("3:cpu:/a\n1:name=systemd:/\n") << QStringList{} << 10 * mib << qint64(-1);
        QTest::newRow("empty") << QByteArray() << QStringList{} << 10 * mib << qint64(-1);
        // A limit that is not a number counts as none, rather than as 0, which would leave no room
        // for pictures.
        QTest::newRow("damaged limit") << v2 << QStringList{scope + "/memory.max", "lots\n"} << 10 * mib << qint64(-1);
    }
    void theControlGroupLimitsTheRoom()
    {
        QFETCH(QByteArray, procSelfCgroup);
        QFETCH(QStringList, files);
        QFETCH(qint64, resident);
        QFETCH(qint64, room);
        QHash<QString, QByteArray> texts;
        // Takes path and text in pairs; an odd entry at the end would be left out.
        for (qsizetype i = 0; i + 1 < files.size(); i += 2)
            texts.insert(files[i], files[i + 1].toUtf8());
        // Stands in for the file system. An absent path gives nullopt, so a file that can't be
        // read is kept apart from one that is empty.
        const auto read = [&texts](const QString &path) -> std::optional<QByteArray> {
            if (!texts.contains(path))
                return std::nullopt;
            return texts.value(path);
        };
        const std::optional<qint64> got = picturebudget::cgroupRoom(procSelfCgroup, resident, read);
        // The -1 works as "none" only because a room is never negative: a used-up group gives 0.
        QCOMPARE(got.value_or(-1), room);
    }

    // The smallest rule wins; a limit's room is halved for the rest of the
    // program. The least room is the smallest limit's, whole.
    void theBudgetIsTheSmallestRule_data()
    {
        QTest::addColumn<qint64>("physical");
        QTest::addColumn<qint64>("cgroup");  // -1: none
        QTest::addColumn<qint64>("addressSpace");
        QTest::addColumn<qint64>("data");
        QTest::addColumn<qint64>("budget");
        QTest::addColumn<qint64>("leastRoom");  // -1: none
        const qint64 mib = qint64(1) << 20;
        const qint64 big = 24 * 1024 * mib;
        // Marks a limit that is not set. It is a single byte below zero, so it can't be mixed up
        // with the row that is 50 MiB over its limit.
        const qint64 none = -1;
        QTest::newRow("no limits: the machine's rule") << big << none << none << none << 512 * mib << none;
        QTest::newRow("a 300 MB session with 60 MB used") << big << 240 * mib << none << none << 120 * mib << 240 * mib;
        // Half of 8192 MiB is far above the machine's 512 MiB, so the machine's rule stays. The
        // least room does not look at that rule and remains 8192 MiB.
        QTest::newRow("a roomy group: the machine's rule") << big << 8192 * mib << none << none << 512 * mib << 8192 * mib;
        QTest::newRow("address space") << big << none << 300 * mib << none << 150 * mib << 300 * mib;
        // With three limits the smallest counts, whichever it is: 100 MiB of data, halved to 50.
        QTest::newRow("data") << big << 400 * mib << 1000 * mib << 100 * mib << 50 * mib << 100 * mib;
        QTest::newRow("used up: nothing") << big << qint64(0) << none << none << qint64(0) << qint64(0);
        // A negative room is raised to 0 in both results, so callers do not get a budget below
        // zero.
        QTest::newRow("over the limit already: nothing") << big << none << -50 * mib << none << qint64(0) << qint64(0);
        // The machine's rule alone would give its floor of 64 MiB, more than the group's whole
        // room of 40 MiB. Half the group's room, 20 MiB, must win.
        QTest::newRow("a small machine's floor does not beat a group") << 256 * mib << 40 * mib << none << none << 20 * mib
                                                                       << 40 * mib;
    }
    void theBudgetIsTheSmallestRule()
    {
        QFETCH(qint64, physical);
        QFETCH(qint64, cgroup);
        QFETCH(qint64, addressSpace);
        QFETCH(qint64, data);
        QFETCH(qint64, budget);
        QFETCH(qint64, leastRoom);
        const auto given = [](qint64 v) { return v == -1 ? std::nullopt : std::optional<qint64>(v); };
        // The order of the values matters: the last three have the same type, so swapping two of
        // them would still compile and measure the wrong limit.
        const picturebudget::Limits limits{physical, given(cgroup), given(addressSpace), given(data)};
        QCOMPARE(picturebudget::forLimits(limits), budget);
        // What a load held whole (a soundfont) is measured against.
        QCOMPARE(picturebudget::leastRoom(limits), given(leastRoom));
    }

    // A field is found by its whole name up to the colon: "VmRS" is only the start of "VmRSS" and
    // gives nothing. A value with "kB" is multiplied by 1024, so 60124 kB becomes 61566976 bytes,
    // while "Threads" has no unit and stays 7. The padding before the number is skipped.
    void statusFieldsReadInBytes()
    {
        const QByteArray status = "Name:\ttarnivox\nVmSize:\t  812344 kB\nVmRSS:\t   60124 kB\nThreads:\t7\n";
        QCOMPARE(picturebudget::statusBytes(status, "VmRSS").value_or(-1), qint64(60124) * 1024);
        QCOMPARE(picturebudget::statusBytes(status, "VmSize").value_or(-1), qint64(812344) * 1024);
        QCOMPARE(picturebudget::statusBytes(status, "Threads").value_or(-1), qint64(7));
        QVERIFY(!picturebudget::statusBytes(status, "VmData"));
        QVERIFY(!picturebudget::statusBytes(status, "VmRS"));
    }

    void aShrunkSizeKeepsItsShapeWithinThePixels()
    {
        // 128 million pixels are 64 times too many, so each side shrinks by 8, to about 2000 x
        // 1000. The checks below leave room for rounding, but never above the limit.
        const QSize s = picturebudget::shrunkTo(QSize(16000, 8000), 2'000'000);
        QVERIFY(qint64(s.width()) * s.height() <= 2'000'000);
        QVERIFY(qint64(s.width()) * s.height() > 1'900'000);
        QVERIFY(qAbs(s.width() - 2 * s.height()) <= 2);
        // A size already within the limit comes back unchanged and is not enlarged.
        QCOMPARE(picturebudget::shrunkTo(QSize(100, 50), 2'000'000), QSize(100, 50));
        // At four bytes a pixel the first size takes 192 million bytes, well under 512 MiB, and
        // the second takes 1 GiB. The sizes are cast to qint64 because the limit in bytes is
        // already near the range of an int.
        QVERIFY(picturebudget::fits(QSize(8000, 6000), qint64(512) << 20));
        QVERIFY(!picturebudget::fits(QSize(16384, 16384), qint64(512) << 20));
    }

    // EXIF blocks damaged in every field still read safely, as nothing.
    void damagedExifReadsAsNothing_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("thumbnail");
        const QByteArray thumb = fixtures::solidJpeg(16, 12, Qt::green);
        const QByteArray good = fixtures::jpegWithThumbnail(32, 24, thumb);
        // Start of the TIFF header, from which the offsets inside the block are counted. The first
        // directory lies at 8, its pointer to the next one at 10 and the second directory at 14.
        // If the fixture's layout changes, the offsets below must follow.
        const qsizetype tiff = good.indexOf("II*");
        QTest::newRow("whole") << good << true;
        // Skips the second directory's count (2 bytes) and its first entry (12), then 8 bytes into
        // the next entry, to its value, which becomes 65535. The replacement has the same length,
        // so nothing after it moves. The length is given to QByteArray because the text holds zero
        // bytes.
        QTest::newRow("thumbnail said to run past the file")
            << QByteArray(good).replace(tiff + 14 + 2 + 12 + 8, 4, QByteArray("\xff\xff\x00\x00", 4)) << false;
        // The pointer becomes 0x7fffffff, so adding anything to it in a signed 32-bit int would
        // overflow.
        QTest::newRow("second directory past the block")
            << QByteArray(good).replace(tiff + 10, 4, QByteArray("\xff\xff\xff\x7f", 4)) << false;
        // The pointer leads back to offset 8. A reader that followed the chain without a stop
        // would go round for ever.
        QTest::newRow("second directory is the first")
            << QByteArray(good).replace(tiff + 10, 4, QByteArray("\x08\x00\x00\x00", 4)) << false;
        // Bytes 4 and 5 are the length of the first segment after the start marker, here raised to
        // 65535.
        QTest::newRow("segment longer than the file") << QByteArray(good).replace(4, 2, QByteArray("\xff\xff", 2)) << false;
        // Ends the data two bytes into the pointer to the second directory.
        QTest::newRow("cut in the block") << good.left(tiff + 12) << false;
        QTest::newRow("no exif") << fixtures::jpeg(8, 8) << false;
    }
    void damagedExifReadsAsNothing()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, thumbnail);
        const JpegExif exif = readJpegExif(bytes);
        QCOMPARE(exif.thumbnail.has_value(), thumbnail);
        // The thumbnail is looked into only after the check above has shown that there is one.
        // Comparing it with a freshly made one needs solidJpeg to give the same bytes each time.
        if (thumbnail)
            QCOMPARE(exif.thumbnail->toByteArray(), fixtures::solidJpeg(16, 12, Qt::green));
        // Doesn't depend on the row: 6 is the EXIF value for a picture to be turned 90 degrees for
        // showing.
        QCOMPARE(readJpegExif(fixtures::jpegRotated90()).orientation, 6);
    }

    // A plain metafile without a window is framed by what it draws.
    void aMetafileIsFramedByItsDrawing()
    {
        QCOMPARE(wmfDrawingBounds(fixtures::plainWmf(false)), QRectF(250, 125, 500, 250));
        const std::optional<WmfFrame> frame = wmfFrame(fixtures::plainWmf(false, fixtures::Shape::Ellipse));
        QVERIFY(frame);
        // 15 twips to a unit, as 1440 twips to the inch over 96 dots make 15. The drawing's 500 x
        // 250 units thus give 7500 x 3750 twips.
        QCOMPARE(frame->twips, QSizeF(500 * 15, 250 * 15));
        // With a window in the file, its 1000 x 500 units set the frame, although the drawing
        // fills only part of it.
        QCOMPARE(wmfFrame(fixtures::plainWmf(true))->twips, QSizeF(1000 * 15, 500 * 15));
        QVERIFY(!wmfDrawingBounds(fixtures::emf()));
    }
};

QTEST_MAIN(TestPictureRules)
#include "tst_picturerules.moc"
