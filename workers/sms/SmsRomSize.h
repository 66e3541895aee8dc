// The Master System's evidence for the ROM size of an image read bank by bank: the sizes
// its boards hold, and for each whether the bytes past it repeat it (the Sega mapper takes
// the bank number modulo the bank count, notes 3.1), the "TMR SEGA" checksum over the range
// a cartridge of that size has, the header's size code, the Codemasters header's bank count
// and the game table's size.
//
// What a board without a mapper shows in its 48 KB past a smaller ROM is not in the notes:
// a repeat proves the size, open bus or blank ROM proves nothing.
#pragma once

#include "RomSizeDecision.h"

#include <QVector>
#include <QtGlobal>

namespace smssize {

// 48 KB: the three slots of a board without a mapper.
constexpr qint64 kUnmappedArea = 0xC000;
// 1 MB: the Sega mapper's six bank bits.
constexpr qint64 kMapperArea = 0x100000;

// The sizes a Master System board can hold, ascending: powers of two from 8 KB to 1 MB, the
// two-chip sums the known-dump data has (48 KB boards without a mapper among them), and the
// two larger boards MAME lists (432 KB, 800 KB).
const QVector<qint64>& plausibleSizes();

QVector<romsize::Candidate> evidence(const char* image, qint64 read);

}  // namespace smssize
