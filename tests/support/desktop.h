#pragma once

#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QThread>
#include <functional>
#include <optional>

// Drives the real program on the X display that the test script started:
// starts it, finds its windows with xdotool, clicks and types.
class Desktop {
public:
    // Empty when there is no display to test on.
    static QString display() { return qEnvironmentVariable("TARNIVOX_TEST_DISPLAY"); }

    // What an X tool run on the test display prints; nothing when it does
    // not end in time (it is killed then).
    static QByteArray onDisplay(const QString &tool, const QStringList &arguments, int timeoutMs = 10000)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), display());
        p.setProcessEnvironment(env);
        p.start(tool, arguments);
        if (!p.waitForFinished(timeoutMs)) {
            p.kill();
            p.waitForFinished();
            return {};
        }
        return p.readAllStandardOutput();
    }

    static QString xdotool(const QStringList &arguments, int timeoutMs = 10000)
    {
        return QString::fromUtf8(onDisplay(QStringLiteral("xdotool"), arguments, timeoutMs)).trimmed();
    }

    // The id of the first visible window of a process whose title matches, waiting for it.
    static QString waitForWindow(qint64 pid, const QString &titlePattern, int timeoutMs = 20000)
    {
        for (int waited = 0; waited < timeoutMs; waited += 100) {
            const QString ids = xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--all"), QStringLiteral("--pid"),
                                         QString::number(pid), QStringLiteral("--name"), titlePattern});
            if (!ids.isEmpty())
                return ids.split(QLatin1Char('\n')).first();
            QThread::msleep(100);
        }
        return {};
    }

    // The ids of the process's mapped windows.
    static QStringList windows(qint64 pid)
    {
        const QString ids =
            xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--all"),
                              QStringLiteral("--pid"), QString::number(pid), QStringLiteral("--name"), QStringLiteral("")});
        return ids.isEmpty() ? QStringList{} : ids.split(QLatin1Char('\n'));
    }

    // The process's mapped windows grow by one: a menu opened by a key shows
    // the window took the key.
    static bool menuOpensByKey(qint64 pid, const QString &keys)
    {
        const qsizetype before = windows(pid).size();
        key(keys);
        for (int waited = 0; waited < 30000; waited += 200) {
            if (windows(pid).size() > before)
                return true;
            QThread::msleep(200);
        }
        return false;
    }

    // A window's place on the screen and its size, as xwininfo reports them.
    // (xdotool's getwindowgeometry adds a window manager's frame offset twice:
    // under openbox it puts the window a title bar lower than it shows.)
    static QRect geometry(const QString &window)
    {
        const QByteArray info = onDisplay(QStringLiteral("xwininfo"), {QStringLiteral("-id"), window});
        if (info.isEmpty())
            return {};
        QRect r;
        for (const QString &line : QString::fromUtf8(info).split(QLatin1Char('\n'))) {
            const int value = line.section(QLatin1Char(':'), 1).trimmed().toInt();
            const QString name = line.section(QLatin1Char(':'), 0, 0).trimmed();
            if (name == QLatin1String("Absolute upper-left X"))
                r.moveLeft(value);
            else if (name == QLatin1String("Absolute upper-left Y"))
                r.moveTop(value);
            else if (name == QLatin1String("Width"))
                r.setWidth(value);
            else if (name == QLatin1String("Height"))
                r.setHeight(value);
        }
        return r;
    }

    static void click(const QString &window, int x, int y)
    {
        xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QString::number(x),
                 QString::number(y), QStringLiteral("click"), QStringLiteral("1")});
    }

    static void key(const QString &keys) { xdotool({QStringLiteral("key"), keys}); }

    // Whether a process sends sound to the test's sound server; nothing when
    // there is no server to ask.
    static std::optional<bool> playsSound(qint64 pid)
    {
        QProcess p;
        p.start(QStringLiteral("pactl"), {QStringLiteral("list"), QStringLiteral("sink-inputs")});
        if (!p.waitForFinished(5000) || p.exitCode() != 0)
            return std::nullopt;
        const QByteArray out = p.readAllStandardOutput();
        return out.contains("application.process.id = \"" + QByteArray::number(pid) + "\"");
    }

    // The whole screen as it is now (ImageMagick's import).
    static QImage screenshot()
    {
        return QImage::fromData(
            onDisplay(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), QStringLiteral("png:-")}, 20000),
            "png");
    }

    // Waits until at least `minimum` pure-red pixels show in the area (a
    // picture is decoded off the interface thread); false if they never do.
    static bool waitForRed(const QRect &area, int minimum, int timeoutMs = 15000)
    {
        for (int waited = 0; waited < timeoutMs; waited += 250) {
            if (redPixels(screenshot(), area) >= minimum)
                return true;
            QThread::msleep(250);
        }
        return false;
    }

    // How many pixels of a rectangle of the screen are dark: text on a light ground.
    static int darkPixels(const QImage &shot, const QRect &area)
    {
        int count = 0;
        const QRect r = area.intersected(shot.rect());
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                count += qGray(shot.pixel(x, y)) < 100;
        return count;
    }

    // How many pixels of a rectangle of the screen are pure red.
    static int redPixels(const QImage &shot, const QRect &area)
    {
        int count = 0;
        const QRect r = area.intersected(shot.rect());
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) {
                const QRgb c = shot.pixel(x, y);
                count += qRed(c) > 200 && qGreen(c) < 40 && qBlue(c) < 40;
            }
        return count;
    }
};

// The program under test, started with a drive C of the test's own: the one
// the build made unless another (an installed one) is named.
class RunningProgram {
public:
    // `prepare` may change the process before it starts (its channels, a
    // memory limit).
    RunningProgram(const QString &driveC, const QStringList &arguments, const QString &workingFolder = {},
                   const QString &program = QStringLiteral(TARNIVOX_BINARY),
                   const std::function<void(QProcess &)> &prepare = {})
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), Desktop::display());
        env.insert(QStringLiteral("TARNIVOX_DRIVE_C"), driveC);
        env.insert(QStringLiteral("QT_XCB_GL_INTEGRATION"), QStringLiteral("none"));
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        process.setProcessEnvironment(env);
        if (!workingFolder.isEmpty())
            process.setWorkingDirectory(workingFolder);
        process.setProcessChannelMode(QProcess::ForwardedChannels);
        if (prepare)
            prepare(process);
        process.start(program, arguments);
    }
    ~RunningProgram()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished();
        }
    }

    QProcess process;
};
