#pragma once

#include <QByteArray>
#include <QRegularExpression>
#include <QString>
#include <bitset>
#include <vector>

// ";"-separated wildcards matched without regard to case, as a file list does.
// Plain "*.ext" patterns (the common case) are suffix tests on the name's bytes,
// with no decoding and no regular expression; anything else is a wildcard.
// An empty list matches every name, as do "*" and "*.*".
class PatternList {
public:
    PatternList() = default;
    explicit PatternList(const QString &patterns);

    bool matchesNative(const char *name, std::size_t length) const;
    bool matches(const QString &name) const;
    QString text() const { return text_; }
    // The same for lists that match the same names whatever their case:
    // "*.JPG" and "*.jpg" share one listing.
    QString key() const { return key_; }

private:
    QString text_;
    QString key_;
    bool matchAll_ = true;
    std::vector<QByteArray> suffixes_;  // lower case, ".ext"
    // The suffixes' last bytes, in both cases: most names in a large folder
    // end in none of them and are told apart by that one byte.
    std::bitset<256> suffixEnds_;
    std::vector<QRegularExpression> wildcards_;
};
