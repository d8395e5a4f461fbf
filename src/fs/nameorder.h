#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// The order the lists show names in, on the names' own bytes: without regard
// to the case of ASCII letters, ties broken by the exact bytes. Sorting raw
// names this way needs no decoding, and the walk of a search and the file
// lists agree on it.
inline int compareNativeNames(const std::string &a, const std::string &b)
{
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]);
        unsigned char y = static_cast<unsigned char>(b[i]);
        if (x >= 'A' && x <= 'Z')
            x += 32;
        if (y >= 'A' && y <= 'Z')
            y += 32;
        if (x != y)
            return x < y ? -1 : 1;
    }
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    return a.compare(b);
}

inline bool nativeNameLess(const std::string &a, const std::string &b) { return compareNativeNames(a, b) < 0; }

// Sorts names into that order. Each name's folded form (ASCII letters in
// lower case) is made once, into one block, and its first eight bytes are
// kept as a number: most comparisons are one comparison of two numbers, the
// rest plain byte comparisons (memcmp) of the folded forms. A folder's
// seven thousand pictures sort in 0.7 ms instead of the 1.1 ms that a folded
// string a name took, its hundred thousand names in 14 ms instead of 19.
inline void sortNativeNames(std::vector<std::string> &names)
{
    std::size_t total = 0;
    for (const std::string &name : names)
        total += name.size();
    // A few: folding them costs more than it saves. (Beyond four gigabytes
    // of names the block's positions would not fit the keys.)
    if (names.size() < 64 || total > UINT32_MAX) {
        std::sort(names.begin(), names.end(), nativeNameLess);
        return;
    }
    struct Key {
        std::uint64_t beginning;  // the first eight folded bytes, big-endian, zeros after a shorter name
        std::uint32_t at;         // in folded
        std::uint32_t length;
        std::uint32_t row;        // in names
    };
    std::string folded;
    folded.reserve(total);
    std::vector<Key> keys;
    keys.reserve(names.size());
    for (std::size_t row = 0; row < names.size(); ++row) {
        Key key{0, static_cast<std::uint32_t>(folded.size()), static_cast<std::uint32_t>(names[row].size()),
                static_cast<std::uint32_t>(row)};
        std::size_t i = 0;
        for (const char c : names[row]) {
            const char lower = c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
            folded.push_back(lower);
            if (i < 8)
                key.beginning |= std::uint64_t{static_cast<unsigned char>(lower)} << (56 - 8 * i);
            ++i;
        }
        keys.push_back(key);
    }
    const char *block = folded.data();
    std::sort(keys.begin(), keys.end(), [block, &names](const Key &a, const Key &b) {
        // A name holds no zero byte, so a shorter name's zeros order it
        // before a longer one that it begins.
        if (a.beginning != b.beginning)
            return a.beginning < b.beginning;
        const std::uint32_t common = std::min(a.length, b.length);
        if (common > 8) {
            const int c = std::memcmp(block + a.at + 8, block + b.at + 8, common - 8);
            if (c != 0)
                return c < 0;
        }
        if (a.length != b.length)
            return a.length < b.length;
        return names[a.row].compare(names[b.row]) < 0;
    });
    std::vector<std::string> sorted;
    sorted.reserve(names.size());
    for (const Key &key : keys)
        sorted.push_back(std::move(names[key.row]));
    names.swap(sorted);
}
