#include "SfcRomSize.h"

#include <algorithm>
#include <cstring>

namespace {

// The largest power of two dividing both, at most a chip: the stretch that mirrors as one.
qint64 granule(qint64 size) {
    return std::min(size & -size, SfcRomSize::kSmallestChip);
}

}  // namespace

QVector<qint64> SfcRomSize::plausible(qint64 largest) {
    const QVector<qint64> chips = romsize::powersOfTwo(kSmallestChip, largest);
    QVector<qint64> sizes = chips;
    for (qint64 larger : chips) {
        for (qint64 smaller : chips) {
            if (smaller < larger && larger + smaller <= largest) {
                sizes << larger + smaller;
            }
        }
    }
    std::sort(sizes.begin(), sizes.end());
    return sizes;
}

qint64 SfcRomSize::mirrorOf(qint64 address, qint64 size) {
    if (size <= 0) {
        return 0;
    }
    qint64 base = 0;
    qint64 mask = qint64{1} << 40;
    while (address >= size) {
        while ((address & mask) == 0) {
            mask >>= 1;
        }
        address -= mask;
        if (size > mask) {
            size -= mask;
            base += mask;
        }
        mask >>= 1;
    }
    return base + address;
}

romsize::Past SfcRomSize::past(const char* image, qint64 size, qint64 read) {
    if (size <= 0 || read <= size) {
        return romsize::Past::Nothing;
    }
    const qint64 step = granule(size);
    bool repeats = true;
    for (qint64 at = size; at < read && repeats; at += step) {
        const qint64 count = std::min(step, read - at);
        repeats = std::memcmp(image + at, image + mirrorOf(at, size), static_cast<std::size_t>(count)) == 0;
    }
    const bool fill = romsize::isFill(image + size, read - size);
    if (repeats) {
        return fill ? romsize::Past::MirrorOfFill : romsize::Past::Mirror;
    }
    return fill ? romsize::Past::Fill : romsize::Past::Rom;
}
