#pragma once

#include <QObject>
#include <QPointer>
#include <functional>

class QWidget;

// Keeps input meant for something else from answering a question. Keys and
// clicks the person sent while the program was busy reach a question once it
// shows, and a Down, then an Enter, typed ahead for a menu pressed its Yes.
// So a question drops every key and click until the person has paused for
// `pauseMs` since it showed (or since the last input it dropped); from then
// on it takes input as any window does. Escape, which answers no, always
// goes through. Installed on the application for as long as it lives, since
// the question's buttons take its keys as well as the question itself.
class TypeAheadGuard : public QObject {
public:
    using Clock = std::function<qint64()>;  // milliseconds, never going back

    explicit TypeAheadGuard(QWidget *question, qint64 pauseMs = kPauseMs, Clock clock = {});
    ~TypeAheadGuard() override;

    static constexpr qint64 kPauseMs = 500;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool isPartOfQuestion(QObject *watched) const;

    QPointer<QWidget> question_;
    qint64 pauseMs_;
    Clock clock_;
    qint64 lastInput_ = -1;  // when it showed, or dropped input last; -1 before it shows
    bool open_ = false;
};
