#include "SfcRomEnd.h"

#include <cstring>

qint64 SfcRomEnd::find(const char* data, qint64 size) {
    qint64 space = kSmallestChip;
    while (space < size) {
        space *= 2;
    }
    return endIn(data, space, size);
}

// `space` is a power of two, `available` of its bytes were read. When the upper half repeats
// the lower half, the ROM part that fills this space lies in the lower half; otherwise the
// lower half is all ROM and the upper half holds the rest, laid out by the same rule.
qint64 SfcRomEnd::endIn(const char* data, qint64 space, qint64 available) {
    if (space <= kSmallestChip) {
        return qMin(space, available);
    }
    const qint64 half = space / 2;
    if (available <= half) {
        return endIn(data, half, available);
    }
    const qint64 upper = available - half;
    if (std::memcmp(data + half, data, static_cast<std::size_t>(upper)) == 0) {
        return endIn(data, half, half);
    }
    return half + endIn(data + half, half, upper);
}
