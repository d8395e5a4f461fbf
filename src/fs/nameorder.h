#pragma once

#include <algorithm>
#include <cstddef>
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
// lower case) is made once, so the comparisons are plain byte comparisons
// (memcmp): a list of thousands of names that share long beginnings sorts
// several times faster than with nativeNameLess, into the same order.
inline void sortNativeNames(std::vector<std::string> &names)
{
    if (names.size() < 64) {  // a few: folding them costs more than it saves
        std::sort(names.begin(), names.end(), nativeNameLess);
        return;
    }
    struct Keyed {
        std::string folded;
        std::size_t at;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        std::string folded = names[i];
        for (char &c : folded)
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c + 32);
        keyed.push_back({std::move(folded), i});
    }
    std::sort(keyed.begin(), keyed.end(), [&names](const Keyed &a, const Keyed &b) {
        const int c = a.folded.compare(b.folded);
        return c != 0 ? c < 0 : names[a.at].compare(names[b.at]) < 0;
    });
    std::vector<std::string> sorted;
    sorted.reserve(names.size());
    for (const Keyed &k : keyed)
        sorted.push_back(std::move(names[k.at]));
    names.swap(sorted);
}
