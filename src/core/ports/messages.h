#pragma once

#include <QString>

// The title of the program's own messages.
inline const QString kAppTitle = QStringLiteral("Tarnivox");

enum class MessageIcon { None, Information, Warning, Critical };

// Modal messages with a single OK button, and questions of Yes or No.
class Messages {
public:
    virtual ~Messages() = default;
    virtual void show(const QString &text, const QString &title, MessageIcon icon) = 0;
    // A warning that asks before something that cannot be undone: true for
    // Yes. No is the default button, and Escape or closing the box answer No.
    virtual bool confirm(const QString &text, const QString &title) = 0;
};
