#pragma once

#include "desktop.h"

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QThread>
#include <functional>

// A person at the test display: finds the places of the main window's
// controls, presses mouse buttons and keys there as X input events, and looks
// at the screen. The tests read as the person's steps.
//
// Places come from the window's designed layout in twips (15 to a pixel on the
// test display), measured from the window's inner top left below the menu bar.
// A window manager on the test display for as long as it lives, for what
// only a window manager does: closing a window by Alt+F4, minimizing.
class WindowManager {
public:
    WindowManager()
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), Desktop::display());
        process_.setProcessEnvironment(env);
        process_.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
        running_ = process_.waitForStarted(5000);
        // It has taken the screen once it names itself on the root window...
        bool named = false;
        for (int waited = 0; running_ && !named && waited < 5000; waited += 100) {
            QProcess p;
            p.setProcessEnvironment(env);
            p.start(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")});
            p.waitForFinished(2000);
            named = p.readAllStandardOutput().contains("window id");
            if (!named)
                QThread::msleep(100);
        }
        // ...but it names itself before it handles the windows that ask to be
        // shown, and one asking meanwhile may never show (seen: a program's
        // main window left unmapped for good). It is ready once a window of
        // its own asking shows.
        running_ = named && managesWindows(env);
    }
    ~WindowManager()
    {
        process_.terminate();
        if (!process_.waitForFinished(3000))
            process_.kill();
        process_.waitForFinished();
    }
    bool running() const { return running_; }

private:
    // Whether a small window (xmessage) that asks to be shown is shown, within
    // two seconds; asked again with a new window a few times.
    static bool managesWindows(const QProcessEnvironment &env)
    {
        for (int attempt = 0; attempt < 5; ++attempt) {
            QProcess probe;
            probe.setProcessEnvironment(env);
            probe.start(QStringLiteral("xmessage"),
                        {QStringLiteral("-name"), QStringLiteral("tarnivox-wm-probe"), QStringLiteral("probe")});
            if (!probe.waitForStarted(5000))
                return false;
            bool shown = false;
            for (int waited = 0; !shown && waited < 2000; waited += 50) {
                shown = !Desktop::xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--classname"),
                                           QStringLiteral("^tarnivox-wm-probe$")})
                             .isEmpty();
                if (!shown)
                    QThread::msleep(50);
            }
            probe.kill();
            probe.waitForFinished(5000);
            if (shown)
                return true;
        }
        return false;
    }

    QProcess process_;
    bool running_ = false;
};

class Person {
public:
    static constexpr int kTwipsPerPixel = 15;
    // The designed height of the window's inner area below the menu bar.
    static constexpr int kInnerHeightPx = 5985 / kTwipsPerPixel;
    // Where the tab control stands, and how far its pages start below its top
    // edge: the row of tab headers and the page frame (Fusion style, the
    // program's 8.25-point Arial).
    static constexpr int kTabsLeft = 480, kTabsTop = 840;
    static constexpr int kPageOffsetX = 2, kPageOffsetY = 28;

    explicit Person(QString window) : window_(std::move(window)) {}

    const QString &window() const { return window_; }
    QRect frame() const { return Desktop::geometry(window_); }
    int menuBarHeight() const { return frame().height() - kInnerHeightPx; }

    // A designed place of the window's inner area, in window pixels.
    QPoint inWindow(double leftTwips, double topTwips) const
    {
        return {px(leftTwips), menuBarHeight() + px(topTwips)};
    }
    // A designed place on a tab page, in window pixels.
    QPoint onPage(double leftTwips, double topTwips) const
    {
        const QPoint tabs = inWindow(kTabsLeft, kTabsTop);
        return tabs + QPoint(kPageOffsetX + px(leftTwips), kPageOffsetY + px(topTwips));
    }
    // The centre of the header of tab `index` (0 to 5). Headers are as wide
    // as their captions; these are measured on the test display.
    QPoint tabHeader(int index) const
    {
        static constexpr int kCentres[6] = {29, 82, 136, 186, 249, 318};
        return inWindow(kTabsLeft, kTabsTop) + QPoint(kCentres[index], 14);
    }
    // The rectangle of a window-relative area on the screen.
    QRect onScreen(const QRect &inWindowRect) const { return inWindowRect.translated(frame().topLeft()); }

    void click(QPoint at, int button = 1) const { mouse(at, {QStringLiteral("click"), QString::number(button)}); }
    void rightClick(QPoint at) const { click(at, 3); }
    void doubleClick(QPoint at) const
    {
        mouse(at, {QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"), QStringLiteral("--delay"),
                   QStringLiteral("60"), QStringLiteral("1")});
    }
    // Keys by xdotool's names ("Down", "Return", "alt+f", "F2"), one after another.
    void keys(const QStringList &names) const
    {
        QStringList args{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("40")};
        Desktop::xdotool(args + names);
    }

    // Polls the screen until `seen` holds for a shot or the time is up.
    // The last screen looked at is kept in $TARNIVOX_TEST_SHOTS, when set, if
    // what was waited for never showed.
    static bool waitUntil(const std::function<bool(const QImage &)> &seen, int timeoutMs = 15000)
    {
        QImage shot;
        for (int waited = 0; waited <= timeoutMs; waited += 200) {
            shot = Desktop::screenshot();
            if (seen(shot))
                return true;
            QThread::msleep(200);
        }
        const QString keep = qEnvironmentVariable("TARNIVOX_TEST_SHOTS");
        if (!keep.isEmpty())
            shot.save(keep + QStringLiteral("/%1.png").arg(QString::fromLatin1(QTest::currentTestFunction())));
        return false;
    }
    bool waitForRed(const QRect &inWindowArea, int minimum, int timeoutMs = 15000) const
    {
        const QRect area = onScreen(inWindowArea);
        return waitUntil([&](const QImage &shot) { return Desktop::redPixels(shot, area) >= minimum; }, timeoutMs);
    }
    // Waits until an area of the window shows text (at least `minimum` dark
    // pixels): a list shows its names only once its folder is read, and a
    // person clicks a name only once it shows.
    bool waitForText(const QRect &inWindowArea, int minimum = 10, int timeoutMs = 15000) const
    {
        const QRect area = onScreen(inWindowArea);
        return waitUntil([&](const QImage &shot) { return Desktop::darkPixels(shot, area) >= minimum; }, timeoutMs);
    }
    // The same for the row of a list clicked at `rowPlace`, 40 pixels in from
    // the list's left edge: the row's text from its start, where even a short
    // name ("a.jpg") shows.
    bool waitForRowText(QPoint rowPlace, int minimum = 10) const
    {
        return waitForText(QRect(rowPlace.x() - 36, rowPlace.y() - 6, 66, 12), minimum);
    }
    // Whether the main window keeps a geometry for a moment; the window's
    // geometry once it does.
    QRect settledFrame(int timeoutMs = 10000) const
    {
        QRect last = frame();
        for (int waited = 0; waited < timeoutMs; waited += 200) {
            QThread::msleep(200);
            const QRect now = frame();
            if (now == last)
                return now;
            last = now;
        }
        return last;
    }
    // Whether a window of the process with the title is mapped.
    static bool hasWindow(qint64 pid, const QString &titlePattern)
    {
        return !Desktop::xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--all"),
                                  QStringLiteral("--pid"), QString::number(pid), QStringLiteral("--name"), titlePattern})
                    .isEmpty();
    }

    static int px(double twips) { return static_cast<int>(twips / kTwipsPerPixel + 0.5); }

private:
    void mouse(QPoint at, const QStringList &action) const
    {
        Desktop::xdotool(QStringList{QStringLiteral("mousemove"), QStringLiteral("--window"), window_,
                                     QString::number(at.x()), QString::number(at.y())}
                         + action);
    }

    QString window_;
};
