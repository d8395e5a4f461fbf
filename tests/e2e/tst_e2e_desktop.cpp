#include "mediafixtures.h"
#include "person.h"
#include "picturefixtures.h"
#include "sandbox.h"

#include <QProcess>
#include <QTest>
#include <memory>

// The program among other windows, under a real window manager (openbox):
// whom its windows belong to, where they open, who keeps the keyboard, and
// which buttons their frames offer.
namespace {

const QString kTitle = QStringLiteral("^Tarnivox 98 1.0 Beta 1$");
// The MCI and Image tabs' file lists, in twips on the page.
const QRect kMciFileList(2665, 1080, 2115, 3450);
const QRect kImageFileList(2680, 1680, 2055, 2820);

QPoint fileRow(const Person &p, const QRect &list, int row)
{
    return p.onPage(list.x() + 600, list.y()) + QPoint(0, 9 + row * 16);
}

// A property of a window as xprop prints it ("NAME(TYPE) = value").
QString xproperty(const QString &window, const QString &name)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), Desktop::display());
    p.setProcessEnvironment(env);
    p.start(QStringLiteral("xprop"), window.isEmpty() ? QStringList{QStringLiteral("-root"), name}
                                                      : QStringList{QStringLiteral("-id"), window, name});
    p.waitForFinished(10000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// The window ids a property lists ("... window id # 0x1a00007, 0x...").
QList<qulonglong> windowIds(const QString &text)
{
    QList<qulonglong> ids;
    const QString list = text.section(QLatin1Char('#'), 1);
    for (const QString &id : list.split(QLatin1Char(','), Qt::SkipEmptyParts))
        ids << id.trimmed().toULongLong(nullptr, 16);
    return ids;
}

qulonglong idOf(const QString &window) { return window.toULongLong(); }

// The actions the window manager allows on a window (_NET_WM_ALLOWED_ACTIONS).
QString allowedActions(const QString &window) { return xproperty(window, QStringLiteral("_NET_WM_ALLOWED_ACTIONS")); }

// What the window asks its frame to offer (_MOTIF_WM_HINTS: flags,
// functions, decorations): the functions and decorations that are asked for.
struct FrameHints {
    bool valid = false;
    qulonglong functions = 0, decorations = 0;
};
FrameHints frameHints(const QString &window)
{
    const QStringList fields = xproperty(window, QStringLiteral("_MOTIF_WM_HINTS")).section(QLatin1Char('='), 1).split(QLatin1Char(','));
    if (fields.size() < 3)
        return {};
    const qulonglong flags = fields[0].trimmed().toULongLong(nullptr, 16);
    // Without a flag, all functions or decorations are asked for.
    return {true, flags & 1 ? fields[1].trimmed().toULongLong(nullptr, 16) : 1,
            flags & 2 ? fields[2].trimmed().toULongLong(nullptr, 16) : 1};
}
constexpr qulonglong kAllFunctions = 0x1, kMinimizeFunction = 0x8, kMaximizeFunction = 0x10;
constexpr qulonglong kAllDecorations = 0x1, kMinimizeButton = 0x20, kMaximizeButton = 0x40;

}  // namespace

class TestDesktop : public QObject {
    Q_OBJECT
private slots:
    // One window manager for all the tests: one that has just ended may
    // still hold the screen when the next would start.
    void initTestCase()
    {
        if (!Desktop::display().isEmpty())
            wm_ = std::make_unique<WindowManager>();
    }
    void cleanupTestCase() { wm_.reset(); }
    void init()
    {
        if (Desktop::display().isEmpty())
            QSKIP("no test display: run the tests through scripts/test.sh");
        if (!wm_->running())
            QSKIP("no window manager (openbox) on the test display");
    }

    // A video played from the MCI list opens centred over the main window,
    // belongs to it and stays above it, and the list keeps the keyboard:
    // Down and Enter play the next file at once.
    void videoWindowBelongsToTheMainWindow()
    {
        Sandbox box;
        QVERIFY(box.makeFolder(QStringLiteral("media")));
        QVERIFY(!fixtures::video(box.file(QStringLiteral("media")), QStringLiteral("a.avi"), 20).isEmpty());
        QVERIFY(!fixtures::video(box.file(QStringLiteral("media")), QStringLiteral("b.avi"), 20).isEmpty());
        RunningProgram program(box.file(QStringLiteral("drive_c")), {}, box.file(QStringLiteral("media")));
        const qint64 pid = program.process.processId();
        Person person(Desktop::waitForWindow(pid, kTitle, 40000));
        QVERIFY2(!person.window().isEmpty(), "the main window did not appear");
        person.click(person.tabHeader(3));
        QVERIFY2(person.waitForRowText(fileRow(person, kMciFileList, 0)), "the MCI tab did not list the videos");
        person.doubleClick(fileRow(person, kMciFileList, 0));
        const QString video = Desktop::waitForWindow(pid, QStringLiteral("^a\\.avi$"), 20000);
        QVERIFY2(!video.isEmpty(), "no video window");

        QCOMPARE(windowIds(xproperty(video, QStringLiteral("WM_TRANSIENT_FOR"))), QList<qulonglong>{idOf(person.window())});
        // Centred over the main window: the same frame decorates both, so
        // their inner areas share the centre too (to a pixel or two of rounding).
        QRect shown = Desktop::geometry(video);
        for (int waited = 0; waited < 5000 && shown.size() != QSize(160, 120); waited += 100) {
            QThread::msleep(100);
            shown = Desktop::geometry(video);
        }
        const QPoint offset = shown.center() - person.frame().center();
        QVERIFY2(qAbs(offset.x()) <= 3 && qAbs(offset.y()) <= 3,
                 qPrintable(QStringLiteral("the video's centre is %1,%2 off the main window's").arg(offset.x()).arg(offset.y())));
        QCOMPARE(Desktop::xdotool({QStringLiteral("getactivewindow")}).toULongLong(), idOf(person.window()));

        // A click on the main window (its strip, which takes no keyboard)
        // leaves the video above it.
        person.click(person.inWindow(300, 5900));
        QTest::qWait(300);
        const QList<qulonglong> stacking = windowIds(xproperty({}, QStringLiteral("_NET_CLIENT_LIST_STACKING")));
        QVERIFY(stacking.contains(idOf(video)) && stacking.contains(idOf(person.window())));
        QVERIFY2(stacking.indexOf(idOf(video)) > stacking.indexOf(idOf(person.window())), "the video went behind");

        // The keys reach the list the video was played from (the video
        // covers its rows now).
        person.keys({QStringLiteral("Down"), QStringLiteral("Return")});
        QVERIFY2(!Desktop::waitForWindow(pid, QStringLiteral("^b\\.avi$"), 20000).isEmpty(),
                 "Down and Enter in the list did not play the next file");
    }

    // The main window asks for no maximize button, and the window manager
    // allows it none; a dialog asks for neither minimize nor maximize.
    // (openbox draws its theme's buttons whatever a window asks, and keeps
    // minimize for dialogs; a window manager that honours the hints, such
    // as KWin or xfwm4, shows only what is asked for.)
    void framesAskOnlyForTheirButtons()
    {
        Sandbox box;
        QVERIFY(box.writeBytes("a.jpg", fixtures::jpeg(40, 20)));
        RunningProgram program(box.file(QStringLiteral("drive_c")), {}, box.path());
        const qint64 pid = program.process.processId();
        Person person(Desktop::waitForWindow(pid, kTitle, 40000));
        QVERIFY2(!person.window().isEmpty(), "the main window did not appear");
        QTRY_VERIFY_WITH_TIMEOUT(allowedActions(person.window()).contains(QLatin1String("_NET_WM_ACTION_CLOSE")), 10000);
        const QString mainActions = allowedActions(person.window());
        QVERIFY2(!mainActions.contains(QLatin1String("MAXIMIZE")), qPrintable(mainActions));
        QVERIFY2(mainActions.contains(QLatin1String("_NET_WM_ACTION_MINIMIZE")), qPrintable(mainActions));
        const FrameHints main = frameHints(person.window());
        QVERIFY(main.valid);
        QVERIFY(!(main.functions & (kAllFunctions | kMaximizeFunction)) && (main.functions & kMinimizeFunction));
        QVERIFY(!(main.decorations & (kAllDecorations | kMaximizeButton)) && (main.decorations & kMinimizeButton));

        // Copy File from the picture's popup opens Select Location.
        const qsizetype before = Desktop::windows(pid).size();
        person.rightClick(fileRow(person, kImageFileList, 0));
        QTRY_VERIFY2_WITH_TIMEOUT(Desktop::windows(pid).size() > before, "the popup did not open", 10000);
        person.keys({QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Down"),
                     QStringLiteral("Return")});
        const QString dialog = Desktop::waitForWindow(pid, QStringLiteral("^Select Location$"), 10000);
        QVERIFY2(!dialog.isEmpty(), "Select Location did not open");
        QCOMPARE(windowIds(xproperty(dialog, QStringLiteral("WM_TRANSIENT_FOR"))), QList<qulonglong>{idOf(person.window())});
        QTRY_VERIFY_WITH_TIMEOUT(allowedActions(dialog).contains(QLatin1String("_NET_WM_ACTION_CLOSE")), 10000);
        QVERIFY2(!allowedActions(dialog).contains(QLatin1String("MAXIMIZE")), qPrintable(allowedActions(dialog)));
        const FrameHints hints = frameHints(dialog);
        QVERIFY(hints.valid);
        QVERIFY(!(hints.functions & (kAllFunctions | kMinimizeFunction | kMaximizeFunction)));
        QVERIFY(!(hints.decorations & (kAllDecorations | kMinimizeButton | kMaximizeButton)));
    }

private:
    std::unique_ptr<WindowManager> wm_;
};

QTEST_MAIN(TestDesktop)
#include "tst_e2e_desktop.moc"
