#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// The command line after the program's name as one text: the arguments
// joined by single blanks.
QString argumentText(const QStringList &arguments);

// The path to open from the argument text. A leading double quote drops the
// first and the last character, whatever the last one is; a lone quote cannot
// be taken apart that way and gives no path at all.
std::optional<QString> openPathFromArgumentText(const QString &text);
