/*
 * Joins the arguments into one text and takes the path to open from it.
 */
#include "core/commandline.h"

QString argumentText(const QStringList &arguments) { return arguments.join(QLatin1Char(' ')); }

std::optional<QString> openPathFromArgumentText(const QString &text)
{
    if (!text.startsWith(QLatin1Char('"')))
        return text;
    if (text.size() < 2)
        return std::nullopt;
    // For "abc" with its quotes, size 5, this keeps 3 characters from index 1.
    return text.mid(1, text.size() - 2);
}
