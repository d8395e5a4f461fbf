/*
 * Starts the program on a private session bus, brings up one tab by mouse, and reads its
 * accessible tree through a Python script until the expected lines are there. The same bus
 * environment goes to the accessibility launcher, the script and the program, which is how they
 * find each other. The bus must therefore be up before the other two start, and must outlive them.
 * Each table row gets a new bus, sandbox and program, and missing tools are caught before any of
 * these start.
 */
#include "person.h"
#include "picturefixtures.h"
#include "needs.h"
#include "sandbox.h"

#include <QFileInfo>
#include <algorithm>
#include <QProcess>
#include <QTest>

// What a screen reader hears: the real program's accessible tree read over
// AT-SPI (a private session bus and accessibility bus), tab by tab. Every
// control shown has a role and a name.
namespace {

const QString kTitle = QStringLiteral("^Tarnivox 98 1.0 Beta 1$");

// A private session bus with the accessibility bus launched on it, for as long as it lives.
class AccessibilityBus {
public:
    // The address doubles as the success flag: if either process fails to start, or no address is
    // printed in time, it is empty and ok() is false.
    AccessibilityBus()
    {
        // Without forking, the daemon stays this object's child, so the destructor can end it. It
        // prints its address on standard output.
        daemon_.start(QStringLiteral("dbus-daemon"),
                      {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        if (!daemon_.waitForStarted(5000) || !daemon_.waitForReadyRead(5000))
            return;
        address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
        // The address has to be read by now, because environment() copies it into the launcher's
        // variables.
        launcher_.setProcessEnvironment(environment());
        launcher_.start(QStringLiteral("/usr/libexec/at-spi-bus-launcher"), {QStringLiteral("--launch-immediately")});
        if (!launcher_.waitForStarted(5000))
            address_.clear();
    }
    ~AccessibilityBus()
    {
        // The launcher goes first, while the bus it is connected to still runs. A process that
        // ignores the polite request for three seconds is killed.
        for (QProcess *p : {&launcher_, &daemon_}) {
            p->terminate();
            if (!p->waitForFinished(3000))
                p->kill();
            p->waitForFinished();
        }
    }
    bool ok() const { return !address_.isEmpty(); }
    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address_);
        env.insert(QStringLiteral("DISPLAY"), Desktop::display());
        return env;
    }

private:
    QProcess daemon_, launcher_;
    QString address_;
};

// The shown controls as "role: name" lines; empty if the tree could not be read.
QStringList controls(const AccessibilityBus &bus)
{
    QProcess walk;
    walk.setProcessEnvironment(bus.environment());
    walk.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(TARNIVOX_ATSPI_WALK), QStringLiteral("Tarnivox")});
    // A timeout or a failed script gives an empty list, which the polling test takes as "not yet"
    // and asks again.
    if (!walk.waitForFinished(60000) || walk.exitCode() != 0)
        return {};
    return QString::fromUtf8(walk.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

}  // namespace

class TestAccessibility : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        TARNIVOX_NEED(!Desktop::display().isEmpty(), "test display");
        TARNIVOX_NEED(QFileInfo::exists(QStringLiteral("/usr/libexec/at-spi-bus-launcher")), "AT-SPI (at-spi2-core)");
        // Importing the module is the test for it; an import that takes over 20 seconds counts as
        // missing.
        QProcess probe;
        probe.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QStringLiteral("import pyatspi")});
        TARNIVOX_NEED(probe.waitForFinished(20000) && probe.exitCode() == 0, "python3-pyatspi to read the tree with");
    }

    void everyShownControlHasANameAndRole_data()
    {
        QTest::addColumn<int>("tab");
        // Whether a.jpg is opened in the viewer before the tree is read.
        QTest::addColumn<bool>("view");
        QTest::addColumn<QStringList>("expected");  // some of what must be heard
        const QStringList toolbar{QStringLiteral("push button: Zoom In"), QStringLiteral("push button: Close Tarnivox"),
                                  QStringLiteral("list: Folders"), QStringLiteral("page tab: About")};
        QTest::newRow("Image") << 0 << false
                               << toolbar + QStringList{QStringLiteral("push button: Open Image"), QStringLiteral("list: Files"),
                                                        QStringLiteral("image: Preview")};
        QTest::newRow("Image, a picture viewed")
            << 0 << true
            << toolbar + QStringList{QStringLiteral("image: Picture"), QStringLiteral("check box: Stretch to Window"),
                                     QStringLiteral("push button: Full Screen"), QStringLiteral("scroll bar: Picture up and down")};
        QTest::newRow("Music") << 1 << false
                               << toolbar + QStringList{QStringLiteral("push button: Open Music"),
                                                        QStringLiteral("progress bar: Current Position")};
        QTest::newRow("Sound") << 2 << false << toolbar + QStringList{QStringLiteral("progress bar: Current Position")};
        QTest::newRow("MCI") << 3 << false << toolbar + QStringList{QStringLiteral("progress bar: Current Position")};
        QTest::newRow("MediaAgent") << 4 << false
                                    << toolbar + QStringList{QStringLiteral("push button: Start Search"),
                                                             QStringLiteral("list: Found files"), QStringLiteral("radio button: Video")};
        // The shared toolbar list is left out here: only Close and the tab itself are expected.
        QTest::newRow("About") << 5 << false
                               << QStringList{QStringLiteral("push button: Close Tarnivox"), QStringLiteral("page tab: About")};
    }
    void everyShownControlHasANameAndRole()
    {
        QFETCH(int, tab);
        QFETCH(bool, view);
        QFETCH(QStringList, expected);
        AccessibilityBus bus;
        TARNIVOX_NEED(bus.ok(), "session bus");
        Sandbox box;
        QVERIFY(box.writeBytes("a.jpg", fixtures::jpeg(400, 150)));
        QProcessEnvironment env = bus.environment();
        // Qt otherwise waits for an assistive technology to be enabled before it offers its tree
        // on the bus.
        env.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
        env.insert(QStringLiteral("TARNIVOX_DRIVE_C"), box.file(QStringLiteral("drive_c")));
        env.insert(QStringLiteral("QT_XCB_GL_INTEGRATION"), QStringLiteral("none"));
        // An inherited platform such as offscreen would give no X window to find or click.
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        // Declared after the bus and the sandbox, so a check that fails and returns early destroys
        // the program before either of them.
        QProcess program;
        program.setProcessEnvironment(env);
        program.setWorkingDirectory(box.path());
        program.start(QStringLiteral(TARNIVOX_BINARY), {});
        Person person(Desktop::waitForWindow(program.processId(), kTitle, 40000));
        QVERIFY2(!person.window().isEmpty(), "the main window did not appear");
        if (view) {
            // The first row of the Image tab's file list, where a.jpg is the only picture; 9
            // pixels down is the middle of a row 16 high.
            const QPoint row = person.onPage(2680 + 600, 1680) + QPoint(0, 9);
            // The list is filled once the window has been painted: the double
            // click is repeated until the picture shows.
            QVERIFY(Person::waitUntil([&](const QImage &) {
                person.doubleClick(row);
                // The red half of a.jpg shows as 200 x 150, or 30000 pixels, well over the 10000
                // asked for. Each try waits two seconds before the next double click.
                return person.waitForRed({person.inWindow(5880, 900), QSize(321, 311)}, 100 * 100, 2000);
            }));
        }
        person.click(person.tabHeader(tab));
        QStringList heard;
        QVERIFY(Person::waitUntil([&](const QImage &) {
            heard = controls(bus);
            // Whole lines must match, role and name together. Since this passes only once all are
            // present, the list checked below is never empty.
            return std::all_of(expected.begin(), expected.end(), [&](const QString &line) { return heard.contains(line); });
        }));
        // A control without a name reads as its role, a colon and a space: "push button: " fails,
        // while a nameless label is let through.
        for (const QString &line : heard)
            QVERIFY2(!line.endsWith(QLatin1String(": ")) || line.startsWith(QLatin1String("label")), qPrintable(line));
        program.kill();
        program.waitForFinished();
    }
};

QTEST_GUILESS_MAIN(TestAccessibility)
#include "tst_e2e_accessibility.moc"
