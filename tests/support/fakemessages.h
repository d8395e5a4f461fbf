#pragma once

#include "core/ports/messages.h"

#include <QList>

// Records every message instead of showing it; the OK button is implied, and
// a question is answered `answer`.
class FakeMessages : public Messages {
public:
    struct Shown {
        QString text;
        QString title;
        MessageIcon icon;
    };
    void show(const QString &text, const QString &title, MessageIcon icon) override
    {
        shown.append({text, title, icon});
    }
    bool confirm(const QString &text, const QString &title) override
    {
        asked.append({text, title, MessageIcon::Warning});
        return answer;
    }
    QList<Shown> shown;
    QList<Shown> asked;
    bool answer = false;
};
