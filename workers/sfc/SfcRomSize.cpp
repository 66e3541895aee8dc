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

bool SfcRomSize::blankSecondChip(const char* image, qint64 size) {
    qint64 larger = kSmallestChip;
    while (larger * 2 < size) {
        larger *= 2;
    }
    return larger * 2 != size && larger < size && romsize::isFill(image + larger, size - larger);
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
    if (!repeats) {
        return fill ? romsize::Past::Fill : romsize::Past::Rom;
    }
    // Past the power-of-two space a ROM of two chips repeats whole, as the larger ROM that
    // fills the space would: only the smaller chip's repeat within the space tells them apart.
    qint64 space = kSmallestChip;
    while (space < size) {
        space *= 2;
    }
    const qint64 telling = space == size ? read : std::min(space, read);
    return romsize::isFill(image + size, telling - size) ? romsize::Past::MirrorOfFill : romsize::Past::Mirror;
}
