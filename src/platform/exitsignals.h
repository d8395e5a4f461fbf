#pragma once

#include <QObject>

class QSocketNotifier;

// The signals that ask a program to end (SIGTERM, SIGINT, SIGHUP), turned
// into an event of the window's thread: the handler only writes the signal's
// number into a pipe, and received() is raised from the event loop, where
// the program can run its exit sequence as any closing command does. A
// second such signal while the first is still being handled ends the process
// at once, as the signal's default action would.
//
// Once the sequence is done and everything is destroyed, endAsSignalled()
// ends the process by the signal that asked for it, so that its parent sees
// it die of that signal (a shell reports 128 + the signal's number).
class ExitSignals : public QObject {
    Q_OBJECT
public:
    explicit ExitSignals(QObject *parent = nullptr);
    ~ExitSignals() override;

    // A write into a pipe nobody reads any more (the terminal or log the
    // program was started with, gone) fails with an error from now on,
    // instead of ending the program by SIGPIPE, window and all: its warnings
    // then go nowhere, and it goes on. The programs it starts get the default
    // action back (ProcessStarter, QProcess and the editor's spawn reset it).
    static void ignoreBrokenPipes();
    // The signal that asked the program to end; 0 while none has.
    static int received();
    // Ends the process by the received signal, with its default action; does
    // nothing when none was received.
    static void endAsSignalled();

signals:
    void endRequested(int signalNumber);

private:
    void readSignal();

    QSocketNotifier *notifier_ = nullptr;
};
