/*
 * Escapes control characters so that a name stays on one line. The name is put in display form
 * first, then scanned; a copy is built only from the first control character on.
 */
#include "core/shownname.h"

#include "fs/nativepath.h"

namespace {

bool isControl(char16_t u) { return u < 0x20 || (u >= 0x7F && u <= 0x9F); }

}  // namespace

QString shownName(const QString &name)
{
    const QString shown = nativepath::displayName(name);
    qsizetype i = 0;
    while (i < shown.size() && !isControl(shown.at(i).unicode()))
        ++i;
    if (i == shown.size())
        return shown;  // the common case: nothing to escape
    QString out = shown.left(i);
    for (; i < shown.size(); ++i) {
        const char16_t u = shown.at(i).unicode();
        if (!isControl(u)) {
            out += shown.at(i);
            continue;
        }
        switch (u) {
        case u'\n': out += QLatin1String("\\n"); break;
        case u'\t': out += QLatin1String("\\t"); break;
        case u'\r': out += QLatin1String("\\r"); break;
        // isControl accepts nothing above 0x9F, so two hex digits suffice: 0x1B becomes \x1b.
        default: out += QStringLiteral("\\x%1").arg(unsigned(u), 2, 16, QLatin1Char('0')); break;
        }
    }
    return out;
}
