#pragma once

#include "core/ports/messages.h"

#include <QList>

// Records every message instead of showing it; the OK button is implied.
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
    QList<Shown> shown;
};
