// MIDI opens as a user meets them: the main window on the Music tab, a
// number of MIDI files opened one after another with the real device (the
// first loads the soundfont). Prints how long the first and the later opens
// took to start playing, and the longest the window went without handling
// its events (a 5 ms timer's longest gap), with the same timer's longest gap
// while the window idles as long, for the machine's own hiccups.
#include "core/session.h"
#include "fakedrives.h"
#include "fakeports.h"
#include "mediafixtures.h"
#include "platform/picturescheduler.h"
#include "platform/systemmediadevice.h"
#include "ui/mainwindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTimer>
#include <cstdio>

namespace {

// The longest wait, beyond its interval, of a 5 ms timer while `until` is false.
qint64 longestGapUntil(QApplication &app, const std::function<bool()> &until)
{
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 longest = 0;
    QTimer ticks;
    ticks.setTimerType(Qt::PreciseTimer);
    QObject::connect(&ticks, &QTimer::timeout, &app, [&] {
        longest = std::max(longest, clock.elapsed() - last - 5);
        last = clock.elapsed();
        if (until())
            app.quit();
    });
    clock.start();
    ticks.start(5);
    app.exec();
    return longest;
}

}  // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int opens = argc > 1 ? std::max(1, atoi(argv[1])) : 10;
    FakePorts fakes;
    FakeDrives drives;
    SystemMediaDevice music;
    Session session(Ports{fakes.screen, fakes.messages, fakes.driveC, fakes.pictures, music, fakes.sound, fakes.video,
                          fakes.editor, fakes.trash},
                    QString());
    session.preload();
    PictureSchedulers pictures(fakes.pictures);
    MainWindow window(session, drives, pictures, TwipsGeometry(15));
    session.loadMainWindow();
    window.show();
    session.setCurrentTab(1);
    // The window's first painting is not what is measured.
    QEventLoop settle;
    QTimer::singleShot(500, &settle, &QEventLoop::quit);
    settle.exec();
    QStringList files;
    for (int i = 0; i < opens; ++i) {
        files << fakes.box.file(QStringLiteral("song%1.mid").arg(i));
        QFile f(files.last());
        if (!f.open(QIODevice::WriteOnly) || f.write(fixtures::midi(40 + i)) <= 0)
            return 1;
    }

    QElapsedTimer took;
    qint64 first = 0;
    qint64 later = 0;
    int next = 0;
    qint64 openedAt = 0;
    took.start();
    const auto openNext = [&] {
        const QString file = files[next++];
        openedAt = took.elapsed();
        session.open(file, OpenOrigin::CommandLine);
    };
    openNext();
    const qint64 opening = longestGapUntil(app, [&] {
        if (music.position().value_or(0) <= 0 || session.playback().state().players[0].bar.max() != (40 + next - 1) * 500)
            return false;
        (next == 1 ? first : later) += took.elapsed() - openedAt;
        if (next == opens)
            return true;
        openNext();
        return false;
    });
    const qint64 spent = took.elapsed();
    session.closeClicked();
    took.restart();
    const qint64 idle = longestGapUntil(app, [&] { return took.elapsed() >= spent; });
    std::printf("midi-open %lld %lld %lld %lld\n", first, opens > 1 ? later / (opens - 1) : 0, opening, idle);
    return 0;
}
