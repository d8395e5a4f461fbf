/*
 * Watches the whole application's events and swallows keys and clicks aimed at one question,
 * except a plain Escape press, until a press follows a long enough pause. The question's Show
 * event starts the clock and each swallowed event restarts it. The first press after the pause
 * goes through and opens the guard for good, even if the question is shown again.
 */
#include "platform/typeaheadguard.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>
#include <chrono>

namespace {

qint64 steadyMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

bool isInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:  // a button's Alt+letter; the override asked before it decides nothing
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        return true;
    default:
        return false;
    }
}

// What starts an answer; a release alone answers nothing.
bool isPress(QEvent::Type type)
{
    return type == QEvent::KeyPress || type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick
           || type == QEvent::Shortcut;
}

}  // namespace

TypeAheadGuard::TypeAheadGuard(QWidget *question, qint64 pauseMs, Clock clock)
    : question_(question), pauseMs_(pauseMs), clock_(clock ? std::move(clock) : Clock(steadyMs))
{
    qApp->installEventFilter(this);
}

TypeAheadGuard::~TypeAheadGuard()
{
    // The application object may already be gone when the guard is destroyed.
    if (qApp)
        qApp->removeEventFilter(this);
}

bool TypeAheadGuard::isPartOfQuestion(QObject *watched) const
{
    const auto *widget = qobject_cast<const QWidget *>(watched);
    return question_ && widget && (widget == question_ || question_->isAncestorOf(widget));
}

bool TypeAheadGuard::eventFilter(QObject *watched, QEvent *event)
{
    if (open_ || !question_)
        return false;
    if (watched == question_ && event->type() == QEvent::Show) {
        lastInput_ = clock_();
        return false;
    }
    if (lastInput_ < 0 || !isInput(event->type()) || !isPartOfQuestion(watched))
        return false;
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier)
            return false;
    }
    const qint64 now = clock_();
    // With a pause of 500 and a Show at 1000, a press at 1300 is dropped, one at 1700 is too (400
    // since the last), and one at 2200 passes.
    if (isPress(event->type()) && now - lastInput_ >= pauseMs_) {
        open_ = true;
        return false;
    }
    // A dropped release counts too, so letting go of a key held since before the question restarts
    // the pause.
    lastInput_ = now;
    return true;
}
