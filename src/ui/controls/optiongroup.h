/*
 * Filters the focus and key events of the radio buttons given at construction. Focus that arrives
 * by Tab on an unchosen option is handed to the chosen one, and a Tab press inside the group goes
 * to the nearest usable widget beyond it. Other events pass through.
 */
#pragma once

#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QList>
#include <QObject>
#include <QRadioButton>

// A group of options is one Tab stop, as on any desktop: Tab and Shift+Tab
// land on the chosen option (Qt would land on the group's first or last),
// and the arrow keys move the choice.
class OptionGroupFocus : public QObject {
public:
    OptionGroupFocus(const QList<QRadioButton *> &options, QObject *parent) : QObject(parent), options_(options)
    {
        for (QRadioButton *option : options_)
            option->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::FocusIn) {
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            auto *focused = static_cast<QRadioButton *>(watched);
            // Focus by mouse or arrow key stays where it lands. The setFocus() below brings a
            // second FocusIn with the same reason, which stops here because that option is
            // checked.
            if ((reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason) && !focused->isChecked()) {
                for (QRadioButton *option : options_)
                    if (option->isChecked() && option->isVisible() && option->isEnabled()) {
                        option->setFocus(reason);
                        break;
                    }
            }
        }
        if (event->type() == QEvent::KeyPress) {
            // Out of the group, past its other options.
            const auto *key = static_cast<QKeyEvent *>(event);
            // Shift+Tab can arrive as its own key, Backtab, or as Tab with the Shift modifier.
            const bool back = key->key() == Qt::Key_Backtab
                              || (key->key() == Qt::Key_Tab && (key->modifiers() & Qt::ShiftModifier));
            const bool forward = key->key() == Qt::Key_Tab && !(key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier));
            if (forward || back) {
                // Starts at the group's edge in the direction of travel, so the options should be
                // listed in Tab order: with A, B and C, Tab on A searches on from C.
                QWidget *from = back ? options_.first() : options_.last();
                // The focus chain is a ring, so coming back to the start means nothing was found,
                // and the key takes its normal course.
                for (QWidget *w = back ? from->previousInFocusChain() : from->nextInFocusChain(); w && w != from;
                     w = back ? w->previousInFocusChain() : w->nextInFocusChain()) {
                    const bool option = options_.contains(qobject_cast<QRadioButton *>(w));
                    if (!option && (w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled()
                        && w->window() == from->window()) {
                        w->setFocus(back ? Qt::BacktabFocusReason : Qt::TabFocusReason);
                        // Swallows the key; otherwise Qt would move the focus once more.
                        return true;
                    }
                }
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QList<QRadioButton *> options_;
};
