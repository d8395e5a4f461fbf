/*
 * Tests file names against a semicolon-separated list of patterns. The constructor turns each
 * pattern into a match-all flag, a lower-case ASCII suffix or a case-insensitive regular
 * expression. matchesNative() tries the suffixes on the raw bytes and decodes the name for
 * matches() only when there are regular expressions to try.
 */
#include "fs/patternlist.h"

#include "fs/nativepath.h"

namespace {

bool isPlainSuffixPattern(const QString &p)
{
    if (!p.startsWith(QLatin1String("*.")) || p.size() < 3)
        return false;
    for (qsizetype i = 2; i < p.size(); ++i) {
        const QChar c = p.at(i);
        // Non-ASCII suffixes go to the regular expressions, because asciiLower() folds only A to
        // Z.
        if (c == QLatin1Char('*') || c == QLatin1Char('?') || c == QLatin1Char('[') || c.unicode() > 0x7F)
            return false;
    }
    return true;
}

char asciiLower(char c) { return (c >= 'A' && c <= 'Z') ? char(c + 32) : c; }

}  // namespace

PatternList::PatternList(const QString &patterns) : text_(patterns), key_(patterns.toCaseFolded())
{
    const QStringList parts = patterns.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    matchAll_ = parts.isEmpty();
    for (QString p : parts) {
        p = p.trimmed();
        if (p == QLatin1String("*") || p == QLatin1String("*.*")) {
            matchAll_ = true;
        } else if (isPlainSuffixPattern(p)) {
            // "*.JPG" is kept as ".jpg"; the three characters or more required above mean back()
            // has a byte to read.
            suffixes_.push_back(p.mid(1).toLower().toLatin1());
            const auto end = static_cast<unsigned char>(suffixes_.back().back());
            suffixEnds_.set(end);
            // For ".jpg" both 'g' (103) and 'G' (71) are set, so a name's last byte is tested
            // without folding it.
            if (end >= 'a' && end <= 'z')
                suffixEnds_.set(end - 32);
        } else {
            wildcards_.emplace_back(QRegularExpression::wildcardToRegularExpression(p),
                                    QRegularExpression::CaseInsensitiveOption);
        }
    }
}

bool PatternList::matchesNative(const char *name, std::size_t length) const
{
    if (matchAll_)
        return true;
    // A name whose last byte ends no suffix skips the loop.
    if (length > 0 && suffixEnds_.test(static_cast<unsigned char>(name[length - 1]))) {
        for (const QByteArray &suffix : suffixes_) {
            const auto n = static_cast<std::size_t>(suffix.size());
            if (length < n)
                continue;
            const char *tail = name + (length - n);
            std::size_t i = 0;
            while (i < n && asciiLower(tail[i]) == suffix[static_cast<qsizetype>(i)])
                ++i;
            if (i == n)
                return true;
        }
    }
    return !wildcards_.empty()
           && matches(nativepath::fromNative(QByteArray::fromRawData(name, static_cast<qsizetype>(length))));
}

bool PatternList::matches(const QString &name) const
{
    if (matchAll_)
        return true;
    for (const QByteArray &suffix : suffixes_) {
        if (name.endsWith(QLatin1String(suffix), Qt::CaseInsensitive))
            return true;
    }
    for (const QRegularExpression &re : wildcards_) {
        if (re.match(name).hasMatch())
            return true;
    }
    return false;
}
