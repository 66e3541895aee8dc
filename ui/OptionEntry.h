// One option of a settings list: the text shown and the value it stands for (a byte
// count for sizes, a type number otherwise). A list is a const array of these that ends
// with the marker {-1, 0, "END"}, which is never shown.
#pragma once

#include <cstdint>

struct OptionEntry {
    std::int32_t index;
    std::int32_t value;
    char text[32];
};

namespace options {
// Walks stop here even without an end marker.
constexpr int kMaxEntries = 256;

constexpr bool isEnd(const OptionEntry& entry) {
    return entry.index == -1;
}

// Number of entries before the end marker (at most kMaxEntries).
inline int count(const OptionEntry* list) {
    int n = 0;
    while (n < kMaxEntries && !isEnd(list[n])) {
        ++n;
    }
    return n;
}

// Position of the first entry whose value is `value`, or -1.
inline int findValue(const OptionEntry* list, int value) {
    for (int i = 0; i < kMaxEntries && !isEnd(list[i]); ++i) {
        if (list[i].value == value) {
            return i;
        }
    }
    return -1;
}
}  // namespace options
