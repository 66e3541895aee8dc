// Where a Super Famicom ROM ends in an image read from the start of its address space. A board
// wires only the address lines its chips need, so past the end of the ROM the console's
// address decoding repeats it: a power-of-two ROM repeats whole, and a ROM of two or three
// chips has the larger chip at 0, the smaller part after it, and mirrors of the smaller part
// filling the rest of the power-of-two space (bsnes' Bus::mirror rule).
#pragma once

#include <QtGlobal>

class SfcRomEnd {
public:
    // The smallest ROM chip boards carry; no end is looked for below it.
    static constexpr qint64 kSmallestChip = 0x8000;

    // How many of the `size` bytes at `data` are ROM: the smallest size whose mirrors make
    // up all of the bytes. `size` itself when nothing repeats.
    static qint64 find(const char* data, qint64 size);

private:
    static qint64 endIn(const char* data, qint64 space, qint64 available);
};
