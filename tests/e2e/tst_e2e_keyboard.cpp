#include "mediafixtures.h"
#include "person.h"
#include "picturefixtures.h"
#include "sandbox.h"
#include "soundstreams.h"

#include <QDirIterator>
#include <QMap>
#include <QProcess>
#include <QTest>

// The program by keyboard alone, as a person who uses no mouse: Tab and
// Shift+Tab reach only what is on the screen, Space and Enter there change
// drive C's files only where the focused control says so, and every toolbar
// and pop-up command has its keys. Checked by pixels and by bytes on disk.
namespace {

const QString kTitle = QStringLiteral("^Tarnivox 98 1.0 Beta 1$");

// The places a person looks at, in twips: on the Image page, and in the window.
const QRect kFileList(2680, 1680, 2055, 2820);
const QRect kSidePanel(5880, 900, 4815, 4665);
// The logo changer's "Apply Change" button when the panel is open (on the page).
const QRect kApplyButton(120 + 840, 100 + 2280, 2895, 375);

const QRect kMusicFileList(2665, 1080, 2115, 3450);
const QRect kSoundFileList(2605, 1080, 2175, 3450);
const QRect kFoundList(260, 2040, 4455, 1740);

QRect pixels(const QRect &twips)
{
    return {Person::px(twips.x()), Person::px(twips.y()), Person::px(twips.width()), Person::px(twips.height())};
}

// Every file below a folder, by its path there, with its bytes. The media
// libraries' cache in drive C's Windows temp folder is left out: they write
// it by themselves, whatever the keys do, when they first start.
QMap<QString, QByteArray> filesBelow(const QString &folder)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next().mid(folder.size());
        if (!path.startsWith(QLatin1String("/windows/temp/")))
            files.insert(path, Sandbox::contentOf(folder + path));
    }
    return files;
}

// A drive C with the three logo files and three backups, each of its own bytes.
struct DriveC {
    explicit DriveC(const Sandbox &box) : root(box.file(QStringLiteral("drive_c")))
    {
        ok = box.makeFolder(QStringLiteral("drive_c/windows"))
             && box.writeBytes("drive_c/windir.cfg", QFile::encodeName(root) + "/windows/\r\n")
             && box.writeBytes("drive_c/logo.sys", "start-up logo") && box.writeBytes("drive_c/windows/logow.sys", "shut-down logo")
             && box.writeBytes("drive_c/windows/logos.sys", "turn-off logo") && box.writeBytes("drive_c/backup1.bmp", "backup 1")
             && box.writeBytes("drive_c/backup2.bmp", "backup 2") && box.writeBytes("drive_c/backup3.bmp", "backup 3");
    }
    QString root;
    bool ok = false;
};

struct Started {
    explicit Started(const Sandbox &box, const QStringList &arguments = {})
        : program(box.file(QStringLiteral("drive_c")), arguments, box.path()),
          person(Desktop::waitForWindow(program.process.processId(), kTitle, 40000))
    {
    }
    bool ok() const { return !person.window().isEmpty(); }
    qint64 pid() const { return program.process.processId(); }

    RunningProgram program;
    Person person;
};

QRect fileListArea(const Person &p) { return {p.onPage(kFileList.x(), kFileList.y()), pixels(kFileList).size()}; }
QRect sidePanelArea(const Person &p) { return {p.inWindow(kSidePanel.x(), kSidePanel.y()), pixels(kSidePanel).size()}; }
QPoint fileRow(const Person &p, int row) { return p.onPage(kFileList.x() + 600, kFileList.y()) + QPoint(0, 9 + row * 16); }

// How many pixels of an area of the window are dark (text).
int darkPixels(const Person &p, const QImage &shot, const QRect &inWindow) { return Desktop::darkPixels(shot, p.onScreen(inWindow)); }

// Gives the window the keyboard with no control chosen: a click on the strip
// at its left, which takes no focus; the pointer stays there, out of the way.
void giveKeyboard(const Person &p) { p.click(p.inWindow(200, 5000)); }

// Waits until the window has handled every key pressed so far: the File menu,
// opened by its keys after them, shows only once they have been handled.
// Escape first closes a list's drop-down that Space may have opened; without
// a window manager, nothing gives the window back its activation after that
// but a click.
bool keysHandled(qint64 pid, const Person &p)
{
    p.keys({QStringLiteral("Escape")});
    const auto mapped = [pid] { return Desktop::windows(pid).size(); };
    qsizetype before = mapped();
    for (int waited = 0; waited < 5000 && before > 1; waited += 100) {
        QThread::msleep(100);
        before = mapped();
    }
    giveKeyboard(p);
    p.keys({QStringLiteral("alt+f")});
    bool opened = false;
    for (int waited = 0; waited < 15000 && !opened; waited += 100) {
        opened = Desktop::windows(pid).size() > before;
        if (!opened)
            QThread::msleep(100);
    }
    if (!opened && qEnvironmentVariableIsSet("TARNIVOX_TEST_SHOTS"))
        Desktop::screenshot().save(qEnvironmentVariable("TARNIVOX_TEST_SHOTS") + QStringLiteral("/unanswered.png"));
    p.keys({QStringLiteral("Escape")});
    return opened;
}


// Whether a red count in an area of the window comes to hold `holds`.
bool waitForRedCount(const Person &p, const QRect &inWindow, const std::function<bool(int)> &holds)
{
    const QRect area = p.onScreen(inWindow);
    return Person::waitUntil([&](const QImage &shot) { return holds(Desktop::redPixels(shot, area)); });
}

// Opens a pop-up menu by its key and waits until it shows.
bool openMenuByKey(qint64 pid, const Person &p, const QString &key)
{
    const qsizetype before = Desktop::windows(pid).size();
    p.keys({key});
    for (int waited = 0; waited < 10000; waited += 100) {
        if (Desktop::windows(pid).size() > before)
            return true;
        QThread::msleep(100);
    }
    return false;
}

// The window as it looks now.
QImage windowShot(const Person &p) { return Desktop::screenshot().copy(p.frame()); }

// Starts the program in the folder, waits until the Image tab lists its files,
// and, when `view`, opens the first picture beside the tabs.
bool startShowing(Started &s, bool view)
{
    if (!s.ok())
        return false;
    if (!Person::waitUntil([&](const QImage &shot) { return darkPixels(s.person, shot, fileListArea(s.person)) > 20; }))
        return false;
    if (view) {
        s.person.doubleClick(fileRow(s.person, 0));
        if (!s.person.waitForRed(sidePanelArea(s.person), 50 * 50))
            return false;
        s.person.settledFrame();
    }
    return true;
}

}  // namespace

class TestKeyboard : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        if (Desktop::display().isEmpty())
            QSKIP("no test display: run the tests through scripts/test.sh");
    }

    // Each Tab stop of each tab shows itself: a stop that changes no pixel is
    // a control the person cannot see. The stops go round in a cycle of the
    // tab's own length.
    void everyTabStopIsSeen_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<bool>("view");
        QTest::addColumn<int>("stops");
        // The tab row, then the page's controls in reading order.
        QTest::newRow("Image") << 0 << false << 4;  // tabs, drive, folder, file
        // and the side viewer's two scroll bars (the picture is wider and
        // lower than its area: each has a way to go) and "Stretch to Window"
        QTest::newRow("Image, a picture viewed") << 0 << true << 7;
        QTest::newRow("Music") << 1 << false << 4;
        QTest::newRow("Sound") << 2 << false << 4;
        QTest::newRow("MCI") << 3 << false << 4;
        QTest::newRow("MediaAgent") << 4 << false << 5;  // tabs, drive, folder, found, kind
        QTest::newRow("About") << 5 << false << 1;
    }
    void everyTabStopIsSeen()
    {
        QFETCH(int, tab);
        QFETCH(bool, view);
        QFETCH(int, stops);
        Sandbox box;
        DriveC c(box);
        QVERIFY(c.ok);
        QVERIFY(box.writeBytes("a.jpg", fixtures::jpeg(400, 150)));
        Started s(box);
        QVERIFY2(startShowing(s, view), "the window, its list or the picture did not show");
        if (tab != 0)
            s.person.click(s.person.tabHeader(tab));
        giveKeyboard(s.person);
        QList<QImage> seen{windowShot(s.person)};
        // A tab whose only stop is the tab row has no cycle to go round.
        const int presses = stops == 1 ? 1 : 3 * stops + 2;
        for (int i = 0; i < presses; ++i) {
            s.person.keys({QStringLiteral("Tab")});
            // The focus moves on the window's thread: the shot waits until it shows.
            QImage shot;
            QVERIFY2(Person::waitUntil([&](const QImage &) { return (shot = windowShot(s.person)) != seen.last(); }, 3000),
                     qPrintable(QStringLiteral("Tab %1 of %2 changed nothing on the screen").arg(i + 1).arg(presses)));
            seen << shot;
        }
        if (stops == 1)
            return;
        // The first round is still marked by what the mouse did, and a check
        // box looks a shade different once it has had the focus; from the
        // second round on, the cycle is as long as the tab has stops.
        const int settled = stops + 1;
        int cycle = 0;
        for (int length = 1; settled + length < seen.size() && !cycle; ++length)
            if (seen[settled] == seen[settled + length])
                cycle = length;
        QCOMPARE(cycle, stops);
        for (int i = settled; i + stops < seen.size(); ++i)
            QVERIFY(seen[i] == seen[i + stops]);
        for (int back = 0; back < stops; ++back)
            s.person.keys({QStringLiteral("shift+Tab")});
        QTRY_VERIFY_WITH_TIMEOUT(windowShot(s.person) == seen[seen.size() - 1 - stops], 5000);
    }

    // Tab, Space and Enter at every stop, forwards and backwards, change none
    // of drive C's files while the logo changer's panel is closed.
    void keysLeaveDriveCAlone_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<bool>("view");
        for (int tab = 0; tab < 6; ++tab)
            QTest::addRow("tab %d", tab) << tab << false;
        QTest::newRow("Image, a picture viewed") << 0 << true;
    }
    void keysLeaveDriveCAlone()
    {
        QFETCH(int, tab);
        QFETCH(bool, view);
        Sandbox box;
        DriveC c(box);
        QVERIFY(c.ok);
        QVERIFY(box.writeBytes("a.jpg", fixtures::jpeg(400, 150)));
        Started s(box);
        QVERIFY2(startShowing(s, view), "the window, its list or the picture did not show");
        if (tab != 0)
            s.person.click(s.person.tabHeader(tab));
        giveKeyboard(s.person);
        const QMap<QString, QByteArray> before = filesBelow(c.root);
        QVERIFY(before.contains(QStringLiteral("/windows/logow.sys")));
        for (const QString &step : {QStringLiteral("Tab"), QStringLiteral("shift+Tab")}) {
            for (int i = 0; i < 12; ++i)
                s.person.keys({step, QStringLiteral("space"), QStringLiteral("Return")});
        }
        QVERIFY2(keysHandled(s.pid(), s.person), "the window did not answer");
        QCOMPARE(filesBelow(c.root), before);
    }

    // Opened from the File menu by its keys, the logo changer's panel is in
    // the Tab order; Space on "Apply Change" replaces the shut-down logo with
    // the viewed picture, Enter on "Backup Logo Files" backs the three up.
    // Closed again, its buttons are out of reach.
    void logoPanelByKeys()
    {
        Sandbox box;
        DriveC c(box);
        QVERIFY(c.ok);
        const QByteArray picture = fixtures::jpeg(400, 150);
        QVERIFY(box.writeBytes("a.jpg", picture));
        Started s(box);
        QVERIFY2(startShowing(s, true), "the window, its list or the picture did not show");
        s.person.click(fileRow(s.person, 0));  // the picture is the chosen one, and the list has the keyboard
        const QImage closed = windowShot(s.person);
        s.person.keys({QStringLiteral("alt+f"), QStringLiteral("l")});
        const QRect apply(s.person.onPage(kApplyButton.x(), kApplyButton.y()), pixels(kApplyButton).size());
        QVERIFY2(Person::waitUntil([&](const QImage &) { return windowShot(s.person).copy(apply) != closed.copy(apply); }),
                 "the panel did not open");
        const QImage unfocused = windowShot(s.person).copy(apply);
        // Tab until the focus frame shows on the button, then Space.
        bool reached = false;
        for (int i = 0; i < 10 && !reached; ++i) {
            s.person.keys({QStringLiteral("Tab")});
            reached = Person::waitUntil([&](const QImage &) { return windowShot(s.person).copy(apply) != unfocused; }, 1500);
        }
        QVERIFY2(reached, "Tab never reached Apply Change");
        const QMap<QString, QByteArray> before = filesBelow(c.root);
        s.person.keys({QStringLiteral("space")});
        QTRY_COMPARE_WITH_TIMEOUT(Sandbox::contentOf(c.root + QStringLiteral("/windows/logow.sys")), picture, 10000);
        QMap<QString, QByteArray> expected = before;
        expected[QStringLiteral("/windows/logow.sys")] = picture;
        QCOMPARE(filesBelow(c.root), expected);
        // "Success": Enter closes it. Enter on the next button, Backup, backs
        // the logos up; then the panel's last button, Close.
        const auto closeSuccess = [&] {
            QVERIFY(Person::waitUntil([&](const QImage &) { return Desktop::windows(s.pid()).size() > 1; }));
            s.person.keys({QStringLiteral("Return")});
            QTRY_COMPARE_WITH_TIMEOUT(Desktop::windows(s.pid()).size(), 1, 10000);
        };
        closeSuccess();
        s.person.keys({QStringLiteral("Tab"), QStringLiteral("Return")});
        QTRY_COMPARE_WITH_TIMEOUT(Sandbox::contentOf(c.root + QStringLiteral("/backup2.bmp")), picture, 10000);
        expected[QStringLiteral("/backup1.bmp")] = "start-up logo";
        expected[QStringLiteral("/backup2.bmp")] = picture;
        expected[QStringLiteral("/backup3.bmp")] = "turn-off logo";
        QCOMPARE(filesBelow(c.root), expected);
        closeSuccess();
        s.person.keys({QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("space")});
        QVERIFY2(Person::waitUntil([&](const QImage &) { return windowShot(s.person).copy(apply) == closed.copy(apply); }),
                 "Close Logo Change Menu did not close the panel");
        for (const QString &step : {QStringLiteral("Tab"), QStringLiteral("shift+Tab")})
            for (int i = 0; i < 12; ++i)
                s.person.keys({step, QStringLiteral("space")});
        QVERIFY2(keysHandled(s.pid(), s.person), "the window did not answer");
        QCOMPARE(filesBelow(c.root), expected);
    }

    // The toolbar's commands on a picture by their keys: Ctrl+O views it,
    // Ctrl++ and Ctrl+- zoom it, F11 shows it full screen and Escape leaves
    // that, Ctrl+W closes it.
    void pictureCommandsByKeys()
    {
        Sandbox box;
        QVERIFY(box.writeBytes("a.jpg", fixtures::jpeg(200, 100)));  // red 100 x 100, then blue
        Started s(box);
        QVERIFY2(startShowing(s, false), "the window or its list did not show");
        s.person.click(fileRow(s.person, 0));  // chosen, not viewed
        const QRect panel = sidePanelArea(s.person);
        s.person.keys({QStringLiteral("ctrl+o")});
        QVERIFY2(waitForRedCount(s.person, panel, [](int red) { return red >= 95 * 95; }), "Ctrl+O showed no picture");
        s.person.settledFrame();
        s.person.keys({QStringLiteral("ctrl+plus")});
        QVERIFY2(waitForRedCount(s.person, panel, [](int red) { return red >= 108 * 108; }), "Ctrl++ did not zoom in");
        s.person.keys({QStringLiteral("ctrl+minus")});
        QVERIFY2(waitForRedCount(s.person, panel, [](int red) { return red < 105 * 105; }), "Ctrl+- did not zoom out");
        s.person.keys({QStringLiteral("F11")});
        QVERIFY2(Person::waitUntil([&](const QImage &) { return Person::hasWindow(s.pid(), QStringLiteral("Full Screen")); }),
                 "F11 did not show the picture full screen");
        s.person.keys({QStringLiteral("Escape")});
        QVERIFY2(Person::waitUntil([&](const QImage &) { return !Person::hasWindow(s.pid(), QStringLiteral("Full Screen")); }),
                 "Escape did not leave full screen");
        giveKeyboard(s.person);
        s.person.keys({QStringLiteral("ctrl+w")});
        QVERIFY2(waitForRedCount(s.person, panel, [](int red) { return red < 50; }), "Ctrl+W did not close the picture");
    }

    // The viewer's scroll bars by their keys: Tab from the file list comes to
    // the vertical bar, then the horizontal one, and Home moves each to its
    // far end. The picture is 100 pixels high in a higher area, so its top
    // goes down; 600 wide in a narrower one, so its red left part goes out.
    void pictureScrollsByKeys()
    {
        Sandbox box;
        QVERIFY(box.writeBytes("a.jpg", fixtures::jpeg(600, 100)));  // red 100 x 100, then blue
        Started s(box);
        QVERIFY2(startShowing(s, false), "the window or its list did not show");
        s.person.click(fileRow(s.person, 0));
        const QRect panel = sidePanelArea(s.person);
        const QRect top(panel.topLeft(), QSize(panel.width(), Person::px(1500)));  // the picture's 100 rows at first
        s.person.keys({QStringLiteral("ctrl+o")});
        QVERIFY2(waitForRedCount(s.person, top, [](int red) { return red >= 95 * 95; }), "Ctrl+O showed no picture");
        s.person.settledFrame();
        s.person.keys({QStringLiteral("Tab"), QStringLiteral("Home")});
        QVERIFY2(waitForRedCount(s.person, top, [](int red) { return red < 50; }), "Home on the vertical bar moved nothing");
        QVERIFY2(waitForRedCount(s.person, panel, [](int red) { return red >= 95 * 95; }), "the picture left its area");
        s.person.keys({QStringLiteral("Tab"), QStringLiteral("Home")});
        QVERIFY2(waitForRedCount(s.person, panel, [](int red) { return red < 50; }), "Home on the horizontal bar moved nothing");
        s.person.keys({QStringLiteral("End")});
        QVERIFY2(waitForRedCount(s.person, panel, [](int red) { return red >= 95 * 95; }), "End did not bring the picture back");
    }

    // F5 reads the shown tab's lists again: a file that another program
    // wrote into the folder meanwhile shows in the file list.
    void refreshByF5()
    {
        Sandbox box;
        QVERIFY(box.writeBytes("a.jpg", fixtures::jpeg(40, 40)));
        Started s(box);
        QVERIFY2(startShowing(s, false), "the window or its list did not show");
        const QRect list = fileListArea(s.person);
        const QRect secondRow(list.x(), list.y() + 17, list.width(), 16);
        QCOMPARE(darkPixels(s.person, Desktop::screenshot(), secondRow), 0);
        QVERIFY(box.writeBytes("b.jpg", fixtures::jpeg(40, 40)));
        giveKeyboard(s.person);
        s.person.keys({QStringLiteral("F5")});
        QVERIFY2(Person::waitUntil([&](const QImage &shot) { return darkPixels(s.person, shot, secondRow) > 20; }),
                 "F5 did not list the new file");
    }

    // Tab brings the focus into the file list on its first row, not chosen
    // yet: a key that moves through the list chooses a row (an arrow the
    // focused one itself, even where it cannot move, with one file), and
    // Enter then opens it. Only the red picture is the one expected.
    void aMoveKeyChoosesARow_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("files");
        QTest::addColumn<int>("red");  // which file is red
        for (const char *key : {"Down", "Up", "Home", "End", "Next"})
            QTest::addRow("one file, %s", key) << QString::fromLatin1(key) << 1 << 0;
        QTest::newRow("three files, Down chooses the first") << "Down" << 3 << 0;
        QTest::newRow("three files, End chooses the last") << "End" << 3 << 2;
    }
    void aMoveKeyChoosesARow()
    {
        QFETCH(QString, key);
        QFETCH(int, files);
        QFETCH(int, red);
        Sandbox box;
        for (int i = 0; i < files; ++i)
            QVERIFY(box.writeBytes(QByteArray(1, char('a' + i)) + ".jpg",
                                   i == red ? fixtures::solidJpeg(100, 100, Qt::red) : fixtures::solidJpeg(100, 100, Qt::blue)));
        Started s(box);
        QVERIFY2(startShowing(s, false), "the window or its list did not show");
        giveKeyboard(s.person);
        // From the tab row, which has the focus: the drive list, the folder list, the file list.
        s.person.keys({QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("Tab"), key,
                       QStringLiteral("Return")});
        QVERIFY2(waitForRedCount(s.person, sidePanelArea(s.person), [](int red) { return red >= 95 * 95; }),
                 qPrintable(key + QStringLiteral(" then Enter did not show the expected picture")));
    }

    // Ctrl+Tab goes from tab to tab wherever the focus lands on the way: on
    // the player tabs it lands in the drive list, whose drop-down took the
    // key for a drive's name and went no further.
    void ctrlTabGoesThroughEveryTab()
    {
        Sandbox box;
        QVERIFY(box.writeBytes("a.jpg", fixtures::jpeg(200, 100)));
        Started s(box);
        QVERIFY2(startShowing(s, false), "the window or its list did not show");
        giveKeyboard(s.person);
        s.person.keys({QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("Tab")});  // to the file list
        QImage before = windowShot(s.person);
        for (int tab = 1; tab <= 5; ++tab) {
            s.person.keys({QStringLiteral("ctrl+Tab")});
            QImage shot;
            QVERIFY2(Person::waitUntil([&](const QImage &) { return (shot = windowShot(s.person)) != before; }, 3000),
                     qPrintable(QStringLiteral("Ctrl+Tab did not go on to tab %1").arg(tab)));
            before = shot;
        }
    }

    // A sound by keys: Ctrl+O plays the chosen one, Escape stops it.
    void soundByKeys()
    {
        Sandbox box;
        QVERIFY(box.writeBytes("a.wav", fixtures::wav(60000)));
        Started s(box);
        QVERIFY(s.ok());
        if (!Desktop::playsSound(0).has_value())
            QSKIP("no sound server to listen on");
        s.person.click(s.person.tabHeader(2));
        QVERIFY2(s.person.waitForRowText(s.person.onPage(kSoundFileList.x() + 600, kSoundFileList.y()) + QPoint(0, 9)),
                 "the Sound tab did not list the sound");
        s.person.click(s.person.onPage(kSoundFileList.x() + 600, kSoundFileList.bottom() - 200));
        s.person.keys({QStringLiteral("Home")});
        s.person.keys({QStringLiteral("ctrl+o")});
        QVERIFY2(waitForSound(s.pid(), true), "Ctrl+O played nothing");
        s.person.keys({QStringLiteral("Escape")});
        QVERIFY2(waitForSound(s.pid(), false), "Escape did not stop the sound");
    }

    // The search by keys: Ctrl+F finds the pictures below the folder; Ctrl+Q
    // closes the program.
    void searchAndQuitByKeys()
    {
        Sandbox box;
        QVERIFY(box.makeFolder(QStringLiteral("trip")));
        QVERIFY(box.writeBytes("trip/a.jpg", fixtures::jpeg(400, 150)));
        Started s(box);
        QVERIFY(s.ok());
        s.person.click(s.person.tabHeader(4));
        giveKeyboard(s.person);
        s.person.keys({QStringLiteral("ctrl+f")});
        const QRect found(s.person.onPage(kFoundList.x(), kFoundList.y()), pixels(kFoundList).size());
        QVERIFY2(Person::waitUntil([&](const QImage &shot) {
                     return darkPixels(s.person, shot, QRect(found.x() + 4, found.y() + 2, found.width() - 8, 14)) > 30;
                 }),
                 "Ctrl+F found nothing");
        s.person.keys({QStringLiteral("ctrl+q")});
        QVERIFY2(s.program.process.waitForFinished(10000), "Ctrl+Q did not close the program");
        QCOMPARE(s.program.process.exitCode(), 0);
    }

    // The Menu key opens the chosen file's pop-up: Copy File, then the
    // "Select Location" dialog by keys (a folder, Tab to Done, Space) copies it.
    void copyByTheMenuKey()
    {
        Sandbox box;
        const QByteArray picture = fixtures::jpeg(300, 200);
        QVERIFY(box.writeBytes("a.jpg", picture));
        QVERIFY(box.makeFolder(QStringLiteral("out")));
        Started s(box);
        QVERIFY2(startShowing(s, false), "the window or its list did not show");
        s.person.click(fileRow(s.person, 0));
        QVERIFY2(openMenuByKey(s.pid(), s.person, QStringLiteral("Menu")), "the Menu key opened no pop-up");
        // From the foot of the pop-up: Move File, Copy File.
        s.person.keys({QStringLiteral("Up"), QStringLiteral("Up"), QStringLiteral("Return")});
        const QString dialog = Desktop::waitForWindow(s.pid(), QStringLiteral("^Select Location$"));
        QVERIFY2(!dialog.isEmpty(), "Select Location did not appear");
        // The pointer over the dialog gives it the keys; its folder list has
        // them. The working folder's last subfolder is "out".
        Desktop::xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), dialog, QStringLiteral("2"),
                          QStringLiteral("2")});
        s.person.keys({QStringLiteral("End"), QStringLiteral("Return"), QStringLiteral("Tab"), QStringLiteral("space")});
        QTRY_COMPARE_WITH_TIMEOUT(Sandbox::contentOf(box.file(QStringLiteral("out/a.jpg"))), picture, 15000);
        QCOMPARE(Sandbox::contentOf(box.file(QStringLiteral("a.jpg"))), picture);
    }

    // Every item of the file lists' pop-ups, chosen by keys from the pop-up
    // that the Menu key or Shift+F10 opens on the chosen file.
    void listPopupItemsByKeys_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("menuKey");
        QTest::addColumn<int>("downs");  // to the item, from the pop-up's top
        QTest::addColumn<QString>("effect");
        QTest::newRow("View Image") << 0 << "Menu" << 1 << "viewed";
        QTest::newRow("View Image Stretched") << 0 << "shift+F10" << 2 << "stretched";
        QTest::newRow("Delete File") << 0 << "Menu" << 3 << "deleted";
        QTest::newRow("Move File") << 0 << "shift+F10" << 5 << "moved";
        QTest::newRow("Play Music") << 1 << "Menu" << 1 << "sound";
        QTest::newRow("Play Sound") << 2 << "shift+F10" << 1 << "sound";
    }
    void listPopupItemsByKeys()
    {
        QFETCH(int, tab);
        QFETCH(QString, menuKey);
        QFETCH(int, downs);
        QFETCH(QString, effect);
        Sandbox box;
        const QByteArray picture = fixtures::jpeg(400, 150);
        QVERIFY(box.writeBytes("a.jpg", picture));
        QVERIFY(box.writeBytes("a.mid", fixtures::midi(400)));
        QVERIFY(box.writeBytes("a.wav", fixtures::wav(60000)));
        QVERIFY(box.makeFolder(QStringLiteral("out")));
        // A trash of the test's own, in a folder listed before "out", the last.
        QVERIFY(box.makeFolder(QStringLiteral("home/share")));
        const QByteArray home = qgetenv("HOME"), dataHome = qgetenv("XDG_DATA_HOME");
        qputenv("HOME", QFile::encodeName(box.file(QStringLiteral("home"))));
        qputenv("XDG_DATA_HOME", QFile::encodeName(box.file(QStringLiteral("home/share"))));
        Started s(box);
        qputenv("HOME", home);
        dataHome.isNull() ? qunsetenv("XDG_DATA_HOME") : qputenv("XDG_DATA_HOME", dataHome);
        QVERIFY2(startShowing(s, false), "the window or its list did not show");
        if (effect == QLatin1String("sound") && !Desktop::playsSound(0).has_value())
            QSKIP("no sound server to listen on");
        if (tab == 0) {
            s.person.click(fileRow(s.person, 0));
        } else {
            s.person.click(s.person.tabHeader(tab));
            const QRect list = tab == 1 ? kMusicFileList : kSoundFileList;
            s.person.click(s.person.onPage(list.x() + 600, list.bottom() - 200));
            s.person.keys({QStringLiteral("Home")});
        }
        QVERIFY2(openMenuByKey(s.pid(), s.person, menuKey), "no pop-up opened");
        QStringList keys;
        for (int i = 0; i < downs; ++i)
            keys << QStringLiteral("Down");
        s.person.keys(keys << QStringLiteral("Return"));
        const QRect panel = sidePanelArea(s.person);
        if (effect == QLatin1String("viewed")) {
            QVERIFY(waitForRedCount(s.person, panel, [](int red) { return red >= 150 * 150; }));
        } else if (effect == QLatin1String("stretched")) {
            QVERIFY(waitForRedCount(s.person, panel, [&](int red) { return red >= panel.width() * panel.height() / 4; }));
        } else if (effect == QLatin1String("deleted")) {
            QTRY_COMPARE_WITH_TIMEOUT(Sandbox::contentOf(box.file(QStringLiteral("a.jpg"))), QByteArray("<missing>"), 10000);
        } else if (effect == QLatin1String("moved")) {
            const QString dialog = Desktop::waitForWindow(s.pid(), QStringLiteral("^Select Location$"));
            QVERIFY2(!dialog.isEmpty(), "Select Location did not appear");
            Desktop::xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), dialog, QStringLiteral("2"),
                              QStringLiteral("2")});
            s.person.keys({QStringLiteral("End"), QStringLiteral("Return"), QStringLiteral("Tab"), QStringLiteral("space")});
            QTRY_COMPARE_WITH_TIMEOUT(Sandbox::contentOf(box.file(QStringLiteral("out/a.jpg"))), picture, 15000);
            QTRY_COMPARE_WITH_TIMEOUT(Sandbox::contentOf(box.file(QStringLiteral("a.jpg"))), QByteArray("<missing>"), 10000);
        } else {
            QVERIFY2(waitForSound(s.pid(), true), "the pop-up's Play played nothing");
        }
    }

    // Escape in "Select Location" cancels it: nothing is copied, and the
    // command can be chosen again.
    void selectLocationEscape()
    {
        Sandbox box;
        const QByteArray picture = fixtures::jpeg(300, 200);
        QVERIFY(box.writeBytes("a.jpg", picture));
        QVERIFY(box.makeFolder(QStringLiteral("out")));
        Started s(box);
        QVERIFY2(startShowing(s, false), "the window or its list did not show");
        s.person.click(fileRow(s.person, 0));
        for (int round = 0; round < 2; ++round) {
            QVERIFY2(openMenuByKey(s.pid(), s.person, QStringLiteral("Menu")), "the Menu key opened no pop-up");
            s.person.keys({QStringLiteral("Up"), QStringLiteral("Up"), QStringLiteral("Return")});
            const QString dialog = Desktop::waitForWindow(s.pid(), QStringLiteral("^Select Location$"));
            QVERIFY2(!dialog.isEmpty(), "Select Location did not appear");
            Desktop::xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), dialog, QStringLiteral("2"),
                              QStringLiteral("2")});
            s.person.keys({QStringLiteral("Escape")});
            QTRY_VERIFY_WITH_TIMEOUT(!Person::hasWindow(s.pid(), QStringLiteral("^Select Location$")), 10000);
            s.person.click(fileRow(s.person, 0));
        }
        QCOMPARE(Sandbox::contentOf(box.file(QStringLiteral("out/a.jpg"))), QByteArray("<missing>"));
    }

    // The About window, which stands in for the main window, goes back to it
    // by Escape as by a double click.
    void aboutWindowByKeys()
    {
        Sandbox box;
        Started s(box);
        QVERIFY(s.ok());
        s.person.click(s.person.tabHeader(5));
        const QPoint logo = s.person.onPage(120 + 2280, 240 + 390);
        for (int i = 0; i < 6; ++i) {
            s.person.doubleClick(logo);
            QTest::qWait(450);  // past the double-click time: the next press starts a new pair
        }
        QTRY_VERIFY_WITH_TIMEOUT(!Person::hasWindow(s.pid(), kTitle), 10000);
        const QStringList shown = Desktop::windows(s.pid());
        QCOMPARE(shown.size(), 1);  // the About window alone
        Desktop::xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), shown.first(), QStringLiteral("20"),
                          QStringLiteral("20")});
        s.person.keys({QStringLiteral("Escape")});
        QTRY_VERIFY_WITH_TIMEOUT(Person::hasWindow(s.pid(), kTitle), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(Desktop::windows(s.pid()).size(), 1, 10000);
    }

    // Shift+F10 or the Menu key on a viewer opens its pop-up: Stretch Image
    // fills the viewer, De-Stretch Image undoes it, Close File closes it.
    void stretchByTheViewerMenu()
    {
        Sandbox box;
        QVERIFY(box.writeBytes("a.jpg", fixtures::jpeg(160, 60)));
        Started s(box);
        QVERIFY2(startShowing(s, true), "the window, its list or the picture did not show");
        giveKeyboard(s.person);
        // The file list has the keyboard since the double click; the next
        // stop is the viewer's vertical bar (the picture is lower than its
        // area), whose keys for the pop-up are the viewer's own.
        s.person.keys({QStringLiteral("Tab")});
        QVERIFY2(openMenuByKey(s.pid(), s.person, QStringLiteral("shift+F10")), "Shift+F10 opened no pop-up");
        // Close File, Stretch Image, De-Stretch Image.
        s.person.keys({QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Return")});
        const QRect panel = sidePanelArea(s.person);
        QVERIFY2(waitForRedCount(s.person, panel, [&](int red) { return red >= panel.width() * panel.height() / 4; }),
                 "Stretch Image did not stretch the picture");
        QVERIFY(openMenuByKey(s.pid(), s.person, QStringLiteral("Menu")));
        s.person.keys({QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Return")});
        QVERIFY2(waitForRedCount(s.person, panel, [](int red) { return red < 80 * 60 + 100; }),
                 "De-Stretch Image did not bring the picture back to its size");
        QVERIFY(openMenuByKey(s.pid(), s.person, QStringLiteral("shift+F10")));
        s.person.keys({QStringLiteral("Down"), QStringLiteral("Return")});
        QVERIFY2(waitForRedCount(s.person, panel, [](int red) { return red < 50; }), "Close File left the picture");
    }
};

QTEST_GUILESS_MAIN(TestKeyboard)
#include "tst_e2e_keyboard.moc"
