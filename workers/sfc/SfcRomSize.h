// The ROM sizes a Super Famicom board can hold, and what an image read from the start of a
// board's ROM space shows past one of them. A board wires only the address lines its chips
// need, so past the end of its ROM the console's address decoding repeats it: a power-of-two
// ROM repeats whole, and a ROM of two chips has the larger chip at 0, the smaller after it,
// and repeats of the smaller filling the rest of the power-of-two space (bsnes' Bus::mirror).
#pragma once

#include "RomSizeDecision.h"

#include <QVector>
#include <QtGlobal>

class SfcRomSize {
public:
    // The smallest ROM chip boards carry.
    static constexpr qint64 kSmallestChip = 0x8000;

    // The sizes boards hold, up to `largest`, ascending: one chip of a power of two from
    // 32 KB, or two such chips of different sizes, the larger at 0 (10, 12, 20, 24, 40 and
    // 48 Mbit cartridges among them).
    static QVector<qint64> plausible(qint64 largest);

    // Whether `size` is two chips and the `image` shows the smaller one holding nothing but
    // fill: no board is built with a blank chip, so no ROM has that size.
    static bool blankSecondChip(const char* image, qint64 size);

    // The ROM address that answers ROM-space address `address` on a board of `size` bytes.
    static qint64 mirrorOf(qint64 address, qint64 size);

    // The `read` bytes of `image` from `size` on, set against what a board holding the first
    // `size` of them shows there.
    static romsize::Past past(const char* image, qint64 size, qint64 read);
};
