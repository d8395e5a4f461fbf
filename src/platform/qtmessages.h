/*
 * Plugs into the core's Messages port; only confirm hands back an answer.
 */
#pragma once

#include "core/ports/messages.h"

class QtMessages : public Messages {
public:
    void show(const QString &text, const QString &title, MessageIcon icon) override;
    bool confirm(const QString &text, const QString &title) override;
};
