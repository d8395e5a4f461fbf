#include "desktop.h"
#include "picturefixtures.h"
#include "sandbox.h"
#include "needs.h"
#include "threadstatus.h"

#include <QDir>
#include <QElapsedTimer>
#ifndef _WIN32
#include "fs/keptlisting.h"
#include <fcntl.h>
#include <unistd.h>
#endif
#include <QFile>
#include <functional>
#include <QTest>

namespace {

const QString kTitle = QStringLiteral("^Tarnivox 98 1.0 Beta 1$");


// A 400 x 150 photo whose left half, 200 x 150, is red.
QByteArray halfRedPhoto() { return fixtures::jpeg(400, 150); }


// Screenshots until one shows what is asked for, for up to 30 seconds of
// the clock (however long each screenshot takes).
bool waitFor(const std::function<bool(const QImage &)> &shows)
{
    QElapsedTimer clock;
    clock.start();
    do {
        if (shows(Desktop::screenshot()))
            return true;
        QTest::qWait(100);
    } while (!clock.hasExpired(30000));
    return false;
}

int bluePixels(const QImage &shot, const QRect &area)
{
    int count = 0;
    const QRect r = area.intersected(shot.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QRgb c = shot.pixel(x, y);
            count += qBlue(c) > 200 && qRed(c) < 40 && qGreen(c) < 40;
        }
    return count;
}

// The Image tab's first file row (File1), where its name shows, and the
// preview square beside the list (Image2), on the screen, for the main
// window's frame at `window`.
struct ImageTab {
    QPoint row;
    QRect rowText;
    QRect preview;
};

ImageTab imageTabOf(const QRect &window)
{
    const int menuBar = window.height() - 399;
    const QPoint row(window.x() + (480 + 2680) / 15 + 30, window.y() + menuBar + (840 + 1680) / 15 + 37);
    return {row, QRect(row.x() - 25, row.y() - 6, 80, 12),
            QRect(window.x() + (480 + 3385) / 15 + 2, window.y() + menuBar + (840 + 240) / 15 + 28, 1305 / 15,
                  1305 / 15)};
}

// Clicks the first row once its name shows, as a person would.
bool clickTheFirstRowOnceShown(const ImageTab &tab)
{
    if (!waitFor([&](const QImage &shot) { return Desktop::darkPixels(shot, tab.rowText) > 20; }))
        return false;
    Desktop::xdotool({QStringLiteral("mousemove"), QString::number(tab.row.x()), QString::number(tab.row.y()),
                      QStringLiteral("click"), QStringLiteral("1")});
    return true;
}

}  // namespace

class TestImages : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        TARNIVOX_NEED(!Desktop::display().isEmpty(), "test display");
    }

    // The layout setting decides where a picture named on the command line shows.
    void commandLinePictureByLayout_data()
    {
        QTest::addColumn<QByteArray>("setting");  // "<none>": no res.cfg
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("sidePanel");
        QTest::newRow("high") << QByteArray("1\r\n") << 723 << true;
        QTest::newRow("low") << QByteArray("0\r\n") << 396 << false;
        QTest::newRow("no setting file") << QByteArray("<none>") << 723 << true;
    }
    void commandLinePictureByLayout()
    {
        QFETCH(QByteArray, setting);
        QFETCH(int, width);
        QFETCH(bool, sidePanel);
        Sandbox box;
        QVERIFY(box.makeFolder(QStringLiteral("drive_c")));
        if (setting != "<none>")
            QVERIFY(box.writeBytes("drive_c/res.cfg", setting));
        QVERIFY(box.writeBytes("photo.jpg", halfRedPhoto()));
        RunningProgram program(box.file(QStringLiteral("drive_c")), {box.file(QStringLiteral("photo.jpg"))}, box.path());
        const QString window = Desktop::waitForWindow(program.process.processId(), kTitle);
        QVERIFY2(!window.isEmpty(), "the main window did not appear");
        const QRect r = Desktop::geometry(window);
        QCOMPARE(r.width(), width);
        QCOMPARE(r.x(), (15360 - width * 15) / 2 / 15);
        QCOMPARE(Sandbox::contentOf(box.file(QStringLiteral("drive_c/res.cfg"))), setting == "<none>" ? QByteArray("1\r\n") : setting);

        const QRect side(r.x() + 5880 / 15, r.y(), r.width() - 5880 / 15, r.height());
        const QRect tabs(r.x(), r.y(), 5880 / 15, r.height());
        QVERIFY2(Desktop::waitForRed(sidePanel ? side : tabs, 150 * 150), "the picture did not show where it belongs");
        if (sidePanel)
            QCOMPARE(Desktop::redPixels(Desktop::screenshot(), tabs), 0);
    }

#ifndef _WIN32
    // Started in a large folder whose entries drive C kept at an earlier
    // start, stale though the folder's times are unchanged (as on a disk
    // whose folders' times do not follow every name): the lists show the
    // kept entries first (the folder is read again once the window has
    // shown), then the folder as it is; its first picture previews when
    // clicked, and drive C keeps the new names.
    void aStaleKeptListingGivesWayToTheFolder()
    {
        Sandbox box;
        Sandbox driveC;
        QVERIFY(box.writeBytes("0.jpg", fixtures::solidJpeg(800, 600, Qt::blue)));
        for (int i = 1; i < 20000; ++i) {
            const int fd = ::open(QFile::encodeName(box.file(QStringLiteral("%1.jpg").arg(i))).constData(),
                                  O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
            QVERIFY(fd >= 0);
            ::close(fd);
        }
        const std::optional<keptlisting::FolderState> state = keptlisting::stateOfFolder(QFile::encodeName(box.path()));
        QVERIFY(state);
        keptlisting::Entries stale;  // no pictures, one folder
        stale.add("gone", 4, true);
        QVERIFY(driveC.writeBytes("startlist.dat", keptlisting::encode(QFile::encodeName(box.path()), *state, stale)));
        RunningProgram program(driveC.path(), {}, box.path());
        const QString window = Desktop::waitForWindow(program.process.processId(), kTitle);
        QVERIFY2(!window.isEmpty(), "the main window did not appear");
        const ImageTab tab = imageTabOf(Desktop::geometry(window));
        QVERIFY2(clickTheFirstRowOnceShown(tab), "the file list never showed the folder's pictures");
        const int square = tab.preview.width() * tab.preview.height();
        QVERIFY2(waitFor([&](const QImage &shot) { return bluePixels(shot, tab.preview) > square * 9 / 10; }),
                 "the first picture never previewed");
        // What drive C keeps now is the folder as it is.
        const std::optional<keptlisting::Entries> kept = keptlisting::decode(
            Sandbox::contentOf(driveC.file(QStringLiteral("startlist.dat"))), QFile::encodeName(box.path()), *state);
        QVERIFY(kept);
        QCOMPARE(kept->list.size(), std::size_t(20000));
    }
#endif

    // A photo edited after the camera wrote its EXIF thumbnail: the stale
    // thumbnail (red) may stand in for a moment, but the preview ends as the
    // picture itself (blue), and stays so.
    void thePreviewEndsAsThePictureNotItsStaleThumbnail()
    {
        Sandbox box;
        Sandbox driveC;
        QVERIFY(box.writeBytes("edited.jpg", fixtures::jpegWithThumbnail(fixtures::solidJpeg(800, 600, Qt::blue),
                                                                         fixtures::solidJpeg(160, 120, Qt::red))));
        RunningProgram program(driveC.path(), {}, box.path());
        const QString window = Desktop::waitForWindow(program.process.processId(), kTitle);
        QVERIFY2(!window.isEmpty(), "the main window did not appear");
        const ImageTab tab = imageTabOf(Desktop::geometry(window));
        const QRect &preview = tab.preview;
        QVERIFY2(clickTheFirstRowOnceShown(tab), "the file list never showed the picture's name");
        const int square = preview.width() * preview.height();
        QImage last;
        const bool blue = waitFor([&](const QImage &shot) {
            last = shot;
            return bluePixels(shot, preview) > square * 9 / 10;
        });
        QVERIFY2(blue, qPrintable(QStringLiteral("the preview never showed the picture: %1 blue and %2 red pixels of %3")
                                      .arg(bluePixels(last, preview))
                                      .arg(Desktop::redPixels(last, preview))
                                      .arg(square)));
        const QImage shot = Desktop::screenshot();
        QCOMPARE(Desktop::redPixels(shot, preview), 0);
        QVERIFY(bluePixels(shot, preview) > square * 9 / 10);
    }

    void aClickOnThePictureShowsItFullScreen()
    {
        Sandbox box;
        QVERIFY(box.writeBytes("photo.jpg", halfRedPhoto()));
        RunningProgram program(box.file(QStringLiteral("drive_c")), {box.file(QStringLiteral("photo.jpg"))}, box.path());
        const QString window = Desktop::waitForWindow(program.process.processId(), kTitle);
        QVERIFY(!window.isEmpty());
        QVERIFY(Desktop::waitForRed(Desktop::geometry(window), 150 * 150));
        // What the window has beyond 399 pixels of height is taken as the menu bar, so the click
        // below keeps its place in the content whatever the bar's height.
        const int menuBar = Desktop::geometry(window).height() - 399;
        Desktop::click(window, 5880 / 15 + 50, menuBar + 900 / 15 + 50);  // on the picture
        const QString full = Desktop::waitForWindow(program.process.processId(), QStringLiteral("^Tarnivox Full Screen$"), 10000);
        QVERIFY2(!full.isEmpty(), "no full-screen window");
        QCOMPARE(Desktop::geometry(full), QRect(0, 0, 1024, 768));
        QVERIFY(Desktop::waitForRed(QRect(0, 0, 200, 150), 190 * 140));  // natural size, top left
        // The point lies outside the 400 x 150 photo, and the mask drops the alpha byte before the
        // comparison.
        QCOMPARE(Desktop::screenshot().pixel(600, 500) & 0xFFFFFF, 0u);  // black elsewhere
        Desktop::click(full, 500, 500);
        // This search goes by title over the whole display, not by process, and an empty answer
        // means that no such window is visible any more.
        QTRY_VERIFY_WITH_TIMEOUT(Desktop::xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                                                   QStringLiteral("^Tarnivox Full Screen$")})
                                     .isEmpty(),
                                 10000);
        QVERIFY2(!Desktop::waitForWindow(program.process.processId(), kTitle, 5000).isEmpty(),
                 "the main window went with the full-screen one");
        QTRY_COMPARE(program.process.state(), QProcess::Running);  // events handled: Starting has turned Running
    }

    // The picture shown was decoded on a confined thread: the kernel reports
    // the decoder threads under seccomp without new privileges, and the
    // window's thread free of both.
    void thePictureShownWasDecodedConfined()
    {
#ifndef Q_OS_LINUX
        QSKIP("the decoder threads are confined on Linux");
#endif
        TARNIVOX_NEED(QFile::exists(QStringLiteral("/proc/self/status")), "/proc");
        Sandbox box;
        QVERIFY(box.writeBytes("photo.jpg", halfRedPhoto()));
        RunningProgram program(box.file(QStringLiteral("drive_c")), {box.file(QStringLiteral("photo.jpg"))}, box.path());
        const qint64 pid = program.process.processId();
        const QString window = Desktop::waitForWindow(pid, kTitle);
        QVERIFY(!window.isEmpty());
        QVERIFY2(Desktop::waitForRed(Desktop::geometry(window), 150 * 150), "the picture did not show");
        QStringList decoders;
        for (const QString &tid : QDir(QStringLiteral("/proc/%1/task").arg(pid)).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QFile comm(QStringLiteral("/proc/%1/task/%2/comm").arg(pid).arg(tid));
            if (comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == "tarnivox-decode")
                decoders << tid;
        }
        if (threadStatusField(pid, pid, "Seccomp").isEmpty())
            QSKIP("this kernel reports no seccomp state");
        QVERIFY2(!decoders.isEmpty(), "no decoder thread");
        for (const QString &tid : std::as_const(decoders)) {
            QCOMPARE(threadStatusField(pid, tid.toLongLong(), "Seccomp"), QByteArray("2"));
            QCOMPARE(threadStatusField(pid, tid.toLongLong(), "NoNewPrivs"), QByteArray("1"));
        }
        // The window's thread is the process's first.
        QCOMPARE(threadStatusField(pid, pid, "Seccomp"), QByteArray("0"));
        QCOMPARE(threadStatusField(pid, pid, "NoNewPrivs"), QByteArray("0"));
    }
};

QTEST_MAIN(TestImages)
#include "tst_e2e_images.moc"
