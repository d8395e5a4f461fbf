#pragma once

#include <algorithm>
#include <cstddef>
#include <string>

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
