#include "mediafixtures.h"
#include "memorycage.h"
#include "person.h"
#include "picturefixtures.h"
#include "sandbox.h"
#include "needs.h"
#include "soundstreams.h"

#include <QFile>
#include <QProcess>
#include <QTest>

// A person's hands on the real program: mouse presses, double clicks, right
// clicks and keys at the controls' places, checked by what shows on screen or
// plays on the sound server.
namespace {

const QString kTitle = QStringLiteral("^Tarnivox 98 1.0 Beta 1$");
constexpr int kWideWidth = 723, kNarrowWidth = 396;

// The tabs' controls, in twips on the page.
const QRect kFileList(2680, 1680, 2055, 2820);
const QRect kMusicFileList(2665, 1080, 2115, 3450);
const QRect kSoundFileList(2605, 1080, 2175, 3450);
const QRect kFoundList(260, 2040, 4455, 1740);
// Toolbar buttons' middles, in twips of the window's inner area.
const QPoint kCloseButton(960 + 290, 120 + 285);
const QPoint kFindButton(1680 + 290, 120 + 285);
const QRect kPreview(3385, 240, 1305, 1305);
// The side viewer, in twips of the window's inner area.
const QRect kSidePanel(5880, 900, 4815, 4665);

QRect pixels(const QRect &twips)
{
    return {Person::px(twips.x()), Person::px(twips.y()), Person::px(twips.width()), Person::px(twips.height())};
}


// A started program with its main window found.
struct Started {
    Started(const Sandbox &box, const QStringList &arguments = {})
        : program(box.file(QStringLiteral("drive_c")), arguments, box.path()),
          person(Desktop::waitForWindow(program.process.processId(), kTitle, 40000))
    {
    }
    bool ok() const { return !person.window().isEmpty(); }
    qint64 pid() const { return program.process.processId(); }

    RunningProgram program;
    Person person;
};

// The page-relative rectangle of the Image tab's preview, in window pixels.
QRect previewArea(const Person &p)
{
    const QPoint topLeft = p.onPage(kPreview.x(), kPreview.y());
    return {topLeft, pixels(kPreview).size()};
}
// Whether the Image tab's file list shows text in each of its first `rows`
// rows (16 pixels high), waiting for it: dark pixels, as paintwatch counts them.
bool listShowsRows(const Person &p, int rows)
{
    const QPoint topLeft = p.onScreen(QRect(p.onPage(kFileList.x(), kFileList.y()), QSize(1, 1))).topLeft();
    return Person::waitUntil([&](const QImage &shot) {
        for (int row = 0; row < rows; ++row) {
            int dark = 0;
            const QRect r = QRect(topLeft + QPoint(2, 1 + row * 16), QSize(pixels(kFileList).width() - 4, 14))
                                .intersected(shot.rect());
            for (int y = r.top(); y <= r.bottom(); ++y)
                for (int x = r.left(); x <= r.right(); ++x) {
                    const QRgb c = shot.pixel(x, y);
                    dark += qRed(c) + qGreen(c) + qBlue(c) < 300;
                }
            if (dark < 10)
                return false;
        }
        return true;
    });
}
QRect sidePanelArea(const Person &p) { return {p.inWindow(kSidePanel.x(), kSidePanel.y()), pixels(kSidePanel).size()}; }
// The middle of a file list's row `row` (rows are 16 pixels high).
QPoint fileRow(const Person &p, int row, const QRect &list = kFileList)
{
    return p.onPage(list.x() + 600, list.y()) + QPoint(0, 9 + row * 16);
}


}  // namespace

class TestHands : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        TARNIVOX_NEED(!Desktop::display().isEmpty(), "test display");
    }

    // A click on a file shows its preview; a double click opens the viewer
    // beside the tabs, with the picture in it.
    void imageByMouse()
    {
        Sandbox box;
        QVERIFY(box.writeBytes("a.jpg", fixtures::jpeg(400, 150)));  // its left half red
        QVERIFY(box.writeBytes("b.gif", fixtures::gif(8, 8, {Qt::blue})));
        Started s(box);
        QVERIFY2(s.ok(), "the main window did not appear");
        QCOMPARE(s.person.frame().width(), kNarrowWidth);
        QVERIFY2(s.person.waitForRowText(fileRow(s.person, 0)), "the file list showed no names");
        s.person.click(fileRow(s.person, 0));
        QVERIFY2(s.person.waitForRed(previewArea(s.person), 20 * 20), "a click left the preview empty");
        // A person's pause: a press within the double-click time of the click
        // would make a double click of those two, and a triple click in all.
        QTest::qWait(500);
        s.person.doubleClick(fileRow(s.person, 0));
        QVERIFY2(s.person.waitForRed(sidePanelArea(s.person), 150 * 150), "a double click showed no picture");
        QCOMPARE(s.person.settledFrame().width(), kWideWidth);
    }

    // The same by keyboard: the arrow keys preview, Enter views.
    void imageByKeyboard()
    {
        Sandbox box;
        QVERIFY(box.writeBytes("a.gif", fixtures::gif(16, 16, {Qt::blue})));
        QVERIFY(box.writeBytes("b.jpg", fixtures::jpeg(400, 150)));
        Started s(box);
        QVERIFY(s.ok());
        // A person waits until the list shows both names: End before the
        // list has filled has no last row to go to.
        QVERIFY2(listShowsRows(s.person, 2), "the file list never showed its two files");
        // Into the list, below its rows: the list takes the focus, no file is chosen.
        s.person.click(s.person.onPage(kFileList.x() + 600, kFileList.bottom() - 200));
        s.person.keys({QStringLiteral("End")});
        QVERIFY2(s.person.waitForRed(previewArea(s.person), 20 * 20), "End did not preview the last file");
        s.person.keys({QStringLiteral("Return")});
        QVERIFY2(s.person.waitForRed(sidePanelArea(s.person), 150 * 150), "Enter showed no picture");
    }

    // A right click opens the file's popup; its second item views the
    // picture stretched over the whole viewer.
    void imagePopupByRightClick()
    {
        Sandbox box;
        QVERIFY(box.writeBytes("a.jpg", fixtures::jpeg(400, 150)));
        Started s(box);
        QVERIFY(s.ok());
        // A right click before the name shows lands on no file: the popup's items then act on none.
        QVERIFY2(s.person.waitForRowText(fileRow(s.person, 0)), "the file list showed no names");
        const qsizetype before = Desktop::windows(s.pid()).size();
        s.person.rightClick(fileRow(s.person, 0));
        // Keys pressed before the menu maps go to the list; a loaded machine maps it late.
        QTRY_VERIFY2_WITH_TIMEOUT(Desktop::windows(s.pid()).size() > before, "the popup did not open", 10000);
        s.person.keys({QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Return")});
        const QRect panel = sidePanelArea(s.person);
        // Stretched, the red half covers about half the panel, far more than the natural 200 x 150.
        QVERIFY2(s.person.waitForRed(panel, panel.width() * panel.height() / 4), "View Image Stretched did not stretch");
    }

    // Zoom In on the toolbar makes the viewed picture 1.1 times larger each way.
    void zoomInByToolbar()
    {
        Sandbox box;
        QVERIFY(box.writeBytes("a.jpg", fixtures::jpeg(200, 100)));  // red 100 x 100
        Started s(box, {box.file(QStringLiteral("a.jpg"))});
        QVERIFY(s.ok());
        const QRect panel = sidePanelArea(s.person);
        QVERIFY(s.person.waitForRed(panel, 95 * 95));
        s.person.click(s.person.inWindow(2640 + 290, 120 + 280));
        QVERIFY2(s.person.waitForRed(panel, 108 * 108), "Zoom In did not enlarge the picture");
    }

    // A double click on a song in the Music tab plays it on the sound server.
    void musicByDoubleClick()
    {
        Sandbox box;
        QVERIFY(box.writeBytes("song.mid", fixtures::midi(400)));
        Started s(box);
        QVERIFY(s.ok());
        TARNIVOX_NEED(Desktop::playsSound(0).has_value(), "sound server");
        s.person.click(s.person.tabHeader(1));
        QVERIFY2(s.person.waitForRowText(fileRow(s.person, 0, kMusicFileList)), "the Music tab did not list the song");
        s.person.doubleClick(fileRow(s.person, 0, kMusicFileList));
        QVERIFY2(waitForSound(s.pid(), true), "a double click played nothing");
    }

    // The Sound tab by keyboard: End picks the last sound, Enter plays it;
    // the toolbar's Close stops it.
    void soundByKeyboardAndClose()
    {
        Sandbox box;
        QVERIFY(box.writeBytes("a.wav", fixtures::wav(60000)));
        QVERIFY(box.writeBytes("b.wav", fixtures::wav(60000)));
        Started s(box);
        QVERIFY(s.ok());
        TARNIVOX_NEED(Desktop::playsSound(0).has_value(), "sound server");
        s.person.click(s.person.tabHeader(2));
        QVERIFY2(s.person.waitForRowText(fileRow(s.person, 1, kSoundFileList)), "the Sound tab did not list the sounds");
        s.person.click(s.person.onPage(kSoundFileList.x() + 600, kSoundFileList.bottom() - 200));
        s.person.keys({QStringLiteral("End"), QStringLiteral("Return")});
        QVERIFY2(waitForSound(s.pid(), true), "Enter played nothing");
        s.person.click(s.person.inWindow(kCloseButton.x(), kCloseButton.y()));
        QVERIFY2(waitForSound(s.pid(), false), "Close did not stop the sound");
    }

    // Down and Enter held in the Music and Sound lists open and play a file
    // every few hundredths of a second: the program's connections to the
    // sound server, its threads and its memory stay flat, and the file
    // opened last is heard.
    void heldKeysInThePlayersStayFlat_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("suffix");
        QTest::newRow("music") << 1 << "mid";
        QTest::newRow("sound") << 2 << "wav";
    }
    void heldKeysInThePlayersStayFlat()
    {
        QFETCH(int, tab);
        QFETCH(QString, suffix);
        if (!Desktop::playsSound(0).has_value())
            QSKIP("no sound server to listen on");
        Sandbox box;
        constexpr int kFiles = 30;
        for (int i = 0; i < kFiles; ++i)
            QVERIFY(box.writeBytes(QStringLiteral("f%1.%2").arg(i, 2, 10, QLatin1Char('0')).arg(suffix).toUtf8(),
                                   suffix == QLatin1String("mid") ? fixtures::midi(60 + i) : fixtures::wav(30000 + 100 * i)));
        Started s(box);
        QVERIFY(s.ok());
        const QRect list = tab == 1 ? kMusicFileList : kSoundFileList;
        s.person.click(s.person.tabHeader(tab));
        s.person.click(s.person.onPage(list.x() + 600, list.bottom() - 200));
        s.person.keys({QStringLiteral("Home"), QStringLiteral("Return")});
        QVERIFY2(waitForSound(s.pid(), true), "Enter played nothing");
        // Held keys: Down and Enter as a keyboard repeats them, 36 opens a second.
        QStringList held{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("14")};
        for (int i = 1; i < kFiles; ++i)
            held << QStringLiteral("Down") << QStringLiteral("Return");
        const auto status = [pid = s.pid()](const QByteArray &field) {
            QFile file(QStringLiteral("/proc/%1/status").arg(pid));
            if (!file.open(QIODevice::ReadOnly))
                return qint64(-1);
            for (const QByteArray &line : file.readAll().split('\n'))
                if (line.startsWith(field + ':'))
                    return line.mid(field.size() + 1).simplified().split(' ').value(0).toLongLong();
            return qint64(-1);
        };
        const auto clients = [pid = s.pid()] {
            QProcess p;
            p.start(QStringLiteral("pactl"), {QStringLiteral("list"), QStringLiteral("clients")});
            p.waitForFinished(5000);
            return int(p.readAllStandardOutput().count("application.process.id = \"" + QByteArray::number(pid) + "\""));
        };
        // A first round loads what is loaded once.
        Desktop::xdotool(held, 60000);
        QTest::qWait(3000);
        const qint64 rssBefore = status("VmRSS");
        const qint64 threadsBefore = status("Threads");
        qint64 mostThreads = threadsBefore;
        int mostClients = clients();
        for (int round = 0; round < 3; ++round) {
            s.person.keys({QStringLiteral("Home"), QStringLiteral("Return")});
            Desktop::xdotool(held, 60000);
            mostThreads = std::max(mostThreads, status("Threads"));
            mostClients = std::max(mostClients, clients());
        }
        QVERIFY2(waitForSound(s.pid(), true), "the file opened last plays no stream");
        if (sinkCarriesSound(100).has_value())  // the sound server can be listened to
            QTRY_VERIFY2_WITH_TIMEOUT(sinkCarriesSound().value_or(false), "the file opened last is silent", 15000);
        QTest::qWait(3000);
        const qint64 grownKb = status("VmRSS") - rssBefore;
        qInfo("after %d opens: %lld kB more, threads %lld -> at most %lld, at most %d sound server connections",
              3 * (kFiles - 1), grownKb, threadsBefore, mostThreads, mostClients);
        QCOMPARE(s.program.process.state(), QProcess::Running);
        QVERIFY2(mostClients <= 3, qPrintable(QString::number(mostClients)));
        QVERIFY2(mostThreads <= threadsBefore + 8, qPrintable(QString::number(mostThreads)));
        QVERIFY2(grownKb < 16 * 1024, qPrintable(QString::number(grownKb)));
    }

    // The MediaAgent tab by mouse: the magnifier finds the pictures below the
    // folder, and a double click on one opens it in the viewer.
    void searchAndOpenByMouse()
    {
        Sandbox box;
        QVERIFY(box.makeFolder(QStringLiteral("trip")));
        QVERIFY(box.writeBytes("trip/a.jpg", fixtures::jpeg(400, 150)));
        QVERIFY(box.writeBytes("notes.txt", "x"));
        Started s(box);
        QVERIFY(s.ok());
        s.person.click(s.person.tabHeader(4));
        s.person.click(s.person.inWindow(kFindButton.x(), kFindButton.y()));
        const QRect found(s.person.onPage(kFoundList.x(), kFoundList.y()), pixels(kFoundList).size());
        // The found entry's text darkens the list's first row.
        QVERIFY2(s.person.waitForText(QRect(found.x() + 4, found.y() + 2, found.width() - 8, 14), 30),
                 "the search found nothing");
        s.person.doubleClick(found.topLeft() + QPoint(60, 9));
        QVERIFY2(s.person.waitForRed(sidePanelArea(s.person), 150 * 150), "the found picture did not open");
    }

    // The File menu by keyboard: Low Resolution Mode narrows the window, and
    // the narrow window shows none of the side viewer's last picture.
    void narrowLayoutByMenuKeys()
    {
        Sandbox box;
        QVERIFY(box.writeBytes("a.jpg", fixtures::jpeg(400, 150)));
        Started s(box, {box.file(QStringLiteral("a.jpg"))});
        QVERIFY(s.ok());
        QVERIFY(s.person.waitForRed(sidePanelArea(s.person), 150 * 150));
        s.person.click(s.person.inWindow(300, 5900));  // give the window the keyboard
        // The File menu opens on its first enabled item, High Resolution Mode; the next is Low.
        s.person.keys({QStringLiteral("alt+f"), QStringLiteral("Down"), QStringLiteral("Return")});
        QTRY_COMPARE_WITH_TIMEOUT(s.person.frame().width(), kNarrowWidth, 10000);
        const QRect r = s.person.settledFrame();
        const QRect rightEdge(r.right() - 6, r.y() + s.person.menuBarHeight(), 7, r.height() - s.person.menuBarHeight());
        QCOMPARE(Desktop::redPixels(Desktop::screenshot(), rightEdge), 0);
    }

    // Without a notification area, F2 (Shrink to Tray) cannot hide the only window.
    void shrinkToTrayKeepsTheWindowWithoutATray()
    {
        Sandbox box;
        Started s(box);
        QVERIFY(s.ok());
        s.person.click(s.person.inWindow(300, 5900));
        const QRect page(s.person.onPage(0, 0), QSize(300, 200));
        const QImage before = Desktop::screenshot().copy(s.person.onScreen(page));
        s.person.keys({QStringLiteral("F2")});
        // Input is taken in order: once the click after F2 has changed the
        // page (or the window has gone), F2 has been handled.
        s.person.click(s.person.tabHeader(1));
        QVERIFY(Person::waitUntil([&](const QImage &shot) { return shot.copy(s.person.onScreen(page)) != before; }));
        QVERIFY2(Person::hasWindow(s.pid(), kTitle), "the main window vanished without a tray to restore it from");
    }

    // Six double clicks on the About tab's logo put the About window in the
    // main window's place; the window manager closing it (Alt+F4) brings
    // the main window back, and the logo opens it again.
    void aboutWindowClosedByTheWindowManager()
    {
        WindowManager wm;
        TARNIVOX_NEED(wm.running(), "window manager (openbox)");
        Sandbox box;
        Started s(box);
        QVERIFY(s.ok());
        s.person.click(s.person.tabHeader(5));
        const QPoint logo = s.person.onPage(120 + 2280, 240 + 390);
        const auto openAbout = [&] {
            for (int i = 0; i < 6; ++i) {
                s.person.doubleClick(logo);
                QTest::qWait(450);  // past the double-click time: the next press starts a new pair
            }
        };
        openAbout();
        QTRY_VERIFY_WITH_TIMEOUT(!Person::hasWindow(s.pid(), kTitle), 10000);
        const QStringList shown = Desktop::windows(s.pid());
        QCOMPARE(shown.size(), 1);  // the About window alone
        const QString about = shown.first();
        QCOMPARE(Desktop::geometry(about).size(), QSize(315, 237));
        Desktop::xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), about});
        s.person.keys({QStringLiteral("alt+F4")});
        QTRY_VERIFY_WITH_TIMEOUT(Person::hasWindow(s.pid(), kTitle), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(Desktop::windows(s.pid()).size(), 1, 10000);
        QCOMPARE(s.program.process.state(), QProcess::Running);

        s.person = Person(Desktop::waitForWindow(s.pid(), kTitle));
        s.person.click(s.person.tabHeader(5));
        openAbout();
        QTRY_VERIFY_WITH_TIMEOUT(!Person::hasWindow(s.pid(), kTitle), 10000);
        QCOMPARE(Desktop::windows(s.pid()).size(), 1);
    }

    // A session with the memory of a small machine (300 MB) views, one
    // after another by the keys, pictures that ask for more than that: the
    // program lives, shows what fits, and says of the rest that they cannot
    // be shown. The picture shown before a refused one is never stretched.
    void hostilePicturesInASmallSession()
    {
        Sandbox box;
        QVERIFY(box.writeBytes("a.jpg", fixtures::jpeg(400, 150)));  // its left half red, 200 x 150
        {
            QImage big(8000, 6000, QImage::Format_RGB888);
            big.fill(Qt::red);
            QVERIFY(big.save(box.file(QStringLiteral("b.bmp")), "bmp"));
        }
        {
            QFile sparse(box.file(QStringLiteral("c.jpg")));  // 900 MB, all of it a hole after the marker
            QVERIFY(sparse.open(QIODevice::WriteOnly) && sparse.write("\xFF\xD8\xFF", 3) == 3 && sparse.resize(qint64(900) << 20));
        }
        QVERIFY(box.writeBytes("d.jpg", fixtures::jpegClaiming(16384, 16384)));
        QByteArray screen = fixtures::gif(1, 1, QList<QColor>(40, Qt::blue));
        screen.replace(6, 4, QByteArray("\x88\x13\x88\x13", 4));  // a 5000 x 5000 screen
        QVERIFY(box.writeBytes("e.gif", screen));
        QVERIFY(box.writeBytes("f.jpg", fixtures::solidJpeg(6000, 4000, Qt::blue)));  // 24 megapixels
        // Where no group can be made: an address space of the same room
        // beside the program's own, which maps most of a gigabyte untouched.
        const MemoryCage cage(qint64(300) << 20, qint64(1) << 30);
        qInfo("under %s", qPrintable(cage.describe()));
        RunningProgram program(box.file(QStringLiteral("drive_c")), {}, box.path(), QStringLiteral(TARNIVOX_BINARY),
                               [&cage](QProcess &p) {
                                   p.setProcessChannelMode(QProcess::MergedChannels);
                                   cage.enter(p);
                               });
        // Started through a child modifier, the process is seen running once the start is confirmed.
        QVERIFY(program.process.waitForStarted(10000));
        Person person(Desktop::waitForWindow(program.process.processId(), kTitle, 40000));
        QVERIFY2(!person.window().isEmpty(), "the main window did not appear");
        // The list shows its names once its folder is read: the first row darkens.
        QVERIFY2(person.waitForRowText(fileRow(person, 0), 20), "the file list showed no names");
        person.click(fileRow(person, 0));
        person.keys({QStringLiteral("Return")});
        const QRect panel = sidePanelArea(person);
        QVERIFY2(person.waitForRed(panel, 150 * 150),
                 qPrintable(QStringLiteral("the small picture did not show: ") + QString::fromLocal8Bit(program.process.readAll())));
        QByteArray said;
        bool bitmapShown = false;  // red all over, where the bitmap fits the budget
        for (const char *name : {"b.bmp", "c.jpg", "d.jpg", "e.gif", "f.jpg"}) {
            person.keys({QStringLiteral("Down"), QStringLiteral("Return")});
            // Looked at while it is read and after: the red of a.jpg, if it
            // shows, is its own 200 x 150, never more.
            for (int look = 0; look < 6; ++look) {
                QThread::msleep(500);
                QVERIFY2(program.process.state() == QProcess::Running,
                         qPrintable(QStringLiteral("the program ended at %1 (exit %4 %5, %2 kills for want of memory): %3")
                                        .arg(QLatin1String(name))
                                        .arg(cage.oomKills())
                                        .arg(QString::fromLocal8Bit(said + program.process.readAll()))
                                        .arg(int(program.process.exitStatus()))
                                        .arg(program.process.exitCode())));
                const int red = Desktop::redPixels(Desktop::screenshot(), person.onScreen(panel));
                if (qstrcmp(name, "b.bmp") == 0)
                    bitmapShown = bitmapShown || red > panel.width() * panel.height() / 2;
                else if (!bitmapShown)
                    QVERIFY2(red <= 200 * 150 + 400, qPrintable(QStringLiteral("%1 red pixels at %2").arg(red).arg(QLatin1String(name))));
            }
            while (program.process.waitForReadyRead(200))
                said += program.process.readAll();
        }
        QCOMPARE(cage.oomKills(), 0);
        QCOMPARE(program.process.state(), QProcess::Running);
        // What could not be shown was said to be so, by name.
        QVERIFY2(said.contains("c.jpg: "), said.constData());
        if (cage.kind() != MemoryCage::Kind::AddressSpace) {
            // Half of what is left of 300 MB holds no 192 MB of pixels.
            QVERIFY2(said.contains("b.bmp: The picture is too large"), said.constData());
        }
    }

    // The command line is the file's whole name, whatever it looks like.
    void optionsInANameAreTheName()
    {
        Sandbox box;
        QVERIFY(box.writeBytes("Trip -title Paris.jpg", fixtures::jpeg(400, 150)));
        Started s(box, {QStringLiteral("Trip"), QStringLiteral("-title"), QStringLiteral("Paris.jpg")});
        QVERIFY2(s.ok(), "no window with the program's title");
        QVERIFY2(s.person.waitForRed(sidePanelArea(s.person), 150 * 150), "the picture named did not open");
    }
};

QTEST_MAIN(TestHands)
#include "tst_e2e_hands.moc"
