#include "needs.h"
#include "person.h"
#include "picturefixtures.h"
#include "sandbox.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <algorithm>
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <unistd.h>

// A person who presses the same thing hundreds of times in a row: the
// program keeps its threads and helper programs in bounds and its window
// keeps answering.
namespace {

const QString kTitle = QStringLiteral("^Tarnivox 98 1.0 Beta 1$");
const QRect kFoundList(260, 2040, 4455, 1740);
// The toolbar's Find button's middle, in twips of the window's inner area.
const QPoint kFindButton(1680 + 290, 120 + 285);

QRect pixels(const QRect &twips)
{
    return {Person::px(twips.x()), Person::px(twips.y()), Person::px(twips.width()), Person::px(twips.height())};
}

// The process's threads now, as the system counts them.
int threadsOf(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("Threads:"))
            return line.mid(8).trimmed().toInt();
    return -1;
}

// How many cores the process may run on.
int coresOf(qint64 pid)
{
    cpu_set_t set;
    CPU_ZERO(&set);
    return ::sched_getaffinity(static_cast<pid_t>(pid), sizeof set, &set) == 0 ? CPU_COUNT(&set) : -1;
}

// Whether the found list's row `row` shows text (rows 16 pixels high).
bool rowHasText(const QImage &shot, const QRect &list, int row)
{
    return Desktop::darkPixels(shot, QRect(list.x() + 4, list.y() + 3 + row * 16, list.width() - 24, 12)) > 20;
}

// The lines of a file, none when it is missing.
QStringList linesOf(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

}  // namespace

class TestBursts : public QObject {
    Q_OBJECT
private slots:
    void init() { TARNIVOX_NEED(!Desktop::display().isEmpty(), "test display"); }

    // Three hundred presses of F1 open one editor of the general
    // information, and the window answers the next key at once; closing that
    // editor and pressing F1 again opens a new one.
    void helpBurstOpensOneEditor()
    {
        Sandbox box;
        // The desktop's opener, standing in for the editor: it notes its
        // process and file, and stays open until it is closed.
        QVERIFY(box.makeFolder(QStringLiteral("bin")));
        const QString started = box.file(QStringLiteral("started"));
        QVERIFY(box.writeBytes("bin/xdg-open", "#!/bin/sh\necho \"$$ $1\" >> '" + QFile::encodeName(started)
                                                  + "'\nexec sleep 600\n"));
        QVERIFY(QFile::setPermissions(box.file(QStringLiteral("bin/xdg-open")),
                                      QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
        const auto withOpener = [&](QProcess &p) {
            QProcessEnvironment env = p.processEnvironment();
            env.insert(QStringLiteral("PATH"), box.file(QStringLiteral("bin")) + QLatin1Char(':') + env.value(QStringLiteral("PATH")));
            p.setProcessEnvironment(env);
        };
        RunningProgram program(box.file(QStringLiteral("drive_c")), {}, box.path(), QStringLiteral(TARNIVOX_BINARY),
                               withOpener);
        const qint64 pid = program.process.processId();
        const Person person(Desktop::waitForWindow(pid, kTitle, 40000));
        QVERIFY2(!person.window().isEmpty(), "the main window did not appear");
        // The person's hand over the window, on the tab shown: the keys go to the window.
        person.click(person.tabHeader(0));
        const auto closeEditors = qScopeGuard([&] {
            for (const QString &line : linesOf(started))
                ::kill(line.section(QLatin1Char(' '), 0, 0).toInt(), SIGTERM);
        });

        Desktop::xdotool({QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("5"), QStringLiteral("--repeat"),
                          QStringLiteral("300"), QStringLiteral("F1")},
                         120000);
        // The window takes the key after the burst: every F1 before it was handled.
        QVERIFY2(Desktop::menuOpensByKey(pid, QStringLiteral("alt+f")), "the window did not answer a key after the burst");
        Desktop::key(QStringLiteral("Escape"));
        QTRY_VERIFY2_WITH_TIMEOUT(!linesOf(started).isEmpty(), "F1 opened no editor", 30000);
        QCOMPARE(linesOf(started).size(), 1);
        QCOMPARE(linesOf(started).first().section(QLatin1Char(' '), 1), QStringLiteral("readme.txt"));

        // The person closes the editor; the next F1 opens another.
        const int editor = linesOf(started).first().section(QLatin1Char(' '), 0, 0).toInt();
        QVERIFY(editor > 0);
        QCOMPARE(::kill(editor, SIGTERM), 0);
        // Gone from the system once the program has taken its end.
        QTRY_VERIFY2_WITH_TIMEOUT(!QFile::exists(QStringLiteral("/proc/%1").arg(editor)),
                                  "the closed editor's end was never taken", 30000);
        for (int tries = 0; tries < 10 && linesOf(started).size() < 2; ++tries) {
            Desktop::key(QStringLiteral("F1"));
            QTRY_VERIFY_WITH_TIMEOUT(linesOf(started).size() >= 2, 3000);
        }
        QCOMPARE(linesOf(started).size(), 2);
    }

    // Three hundred presses of Find on the search tab, over a tree with a
    // large folder that each search walks into first: the program's threads
    // stay within one of what it had after one search and the threads one
    // search walks with, and the found list ends with what one search finds,
    // once.
    void findBurstKeepsThreadsBounded()
    {
        Sandbox box;
        QVERIFY(box.makeFolder(QStringLiteral("a")));
        QVERIFY(box.makeFolder(QStringLiteral("b")));
        QVERIFY(box.makeFolder(QStringLiteral("zz")));
        QVERIFY(box.writeBytes("a/one.jpg", fixtures::jpeg(40, 20)));
        QVERIFY(box.writeBytes("b/two.jpg", fixtures::jpeg(40, 20)));
        QVERIFY(box.writeBytes("zz/three.jpg", fixtures::jpeg(40, 20)));
        // Entered first of the subfolders (the last by name), and slow to read.
        for (int i = 0; i < 40000; ++i) {
            const QByteArray name = QFile::encodeName(box.file(QStringLiteral("zz/f%1.txt").arg(i)));
            const int fd = ::open(name.constData(), O_WRONLY | O_CREAT, 0644);
            QVERIFY(fd >= 0);
            ::close(fd);
        }
        RunningProgram program(box.file(QStringLiteral("drive_c")), {}, box.path());
        const qint64 pid = program.process.processId();
        Person person(Desktop::waitForWindow(pid, kTitle, 40000));
        QVERIFY2(!person.window().isEmpty(), "the main window did not appear");
        person.click(person.tabHeader(4));
        const QRect found = person.onScreen(QRect(person.onPage(kFoundList.x(), kFoundList.y()), pixels(kFoundList).size()));
        const auto showsThreeFound = [&](const QImage &shot) {
            return rowHasText(shot, found, 0) && rowHasText(shot, found, 1) && rowHasText(shot, found, 2)
                   && !rowHasText(shot, found, 3);
        };
        const QPoint find = person.inWindow(kFindButton.x(), kFindButton.y());
        person.click(find);
        QVERIFY2(Person::waitUntil(showsThreeFound, 60000), "one search did not find the three pictures");
        const int settled = threadsOf(pid);
        QVERIFY(settled > 0);

        QProcess burst;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), Desktop::display());
        burst.setProcessEnvironment(env);
        burst.start(QStringLiteral("xdotool"),
                    {QStringLiteral("mousemove"), QStringLiteral("--window"), person.window(), QString::number(find.x()),
                     QString::number(find.y()), QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("300"),
                     QStringLiteral("--delay"), QStringLiteral("10"), QStringLiteral("1")});
        QVERIFY(burst.waitForStarted());
        int most = settled;
        while (!burst.waitForFinished(20))
            most = std::max(most, threadsOf(pid));
        QCOMPARE(burst.exitCode(), 0);
        // The window takes the key after the burst: every press before it was handled.
        QVERIFY2(Desktop::menuOpensByKey(pid, QStringLiteral("alt+f")), "the window did not answer a key after the burst");
        Desktop::key(QStringLiteral("Escape"));
        QVERIFY2(Person::waitUntil(
                     [&](const QImage &shot) {
                         most = std::max(most, threadsOf(pid));
                         return showsThreeFound(shot);
                     },
                     60000),
                 "after the burst the found list is not the three pictures");
        // One search holds its walk thread and a reader for each further core
        // the program may run on, eight in all at most; a burst holds no more.
        const int oneSearch = std::clamp(coresOf(pid), 1, 8);
        QVERIFY2(most <= settled + oneSearch + 1,
                 qPrintable(QStringLiteral("%1 threads during the burst, %2 after one search, which walks with %3")
                                .arg(most)
                                .arg(settled)
                                .arg(oneSearch)));
    }
};

QTEST_GUILESS_MAIN(TestBursts)
#include "tst_e2e_bursts.moc"
