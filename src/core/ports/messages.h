#pragma once

#include <QString>

// The title of the program's own messages.
inline const QString kAppTitle = QStringLiteral("Tarnivox");

enum class MessageIcon { None, Information, Warning, Critical };

// Modal messages with a single OK button.
class Messages {
public:
    virtual ~Messages() = default;
    virtual void show(const QString &text, const QString &title, MessageIcon icon) = 0;
};
