// The Mega Drive's evidence for the ROM size of an image read from the bus: the sizes its
// boards hold, and for each what the bus shows past it, the header's checksum and end
// address, and the game table's size.
//
// A ROM of a power-of-two size repeats at every power of two up to 4 MB (notes 4.1); what a
// board of another size shows past its chips is board-specific, so two layouts are weighed:
// the chips in a row, each repeating in its part, and the notes' 3 MB board, whose last part
// sits at the top of the cartridge area with nothing answering below it. The image of such a
// board is its parts put together (Candidate::parts), not the bus read in order; only a known
// dump of the parts put together, or the header's checksum where it matches them and not the
// bus read in order, proves that layout. Else it stands beside the bus read.
#pragma once

#include "RomSizeDecision.h"

#include <QVector>
#include <QtGlobal>

namespace mdsize {

// The sizes a Mega Drive board can hold, ascending: powers of two from 8 KB to 32 MB and the
// sums of two chips that boards in the known-dump data have (384 KB, 640 KB, 768 KB, 1 MB
// + 64 KB, 1.25 MB, 1.5 MB, 2 MB + 128 KB, 2.5 MB, 3 MB, 5 MB, 9 MB).
const QVector<qint64>& plausibleSizes();

// The evidence for every plausible size up to `read` in the `read` bytes of `image`, read
// from bus address 0 on (through the bank registers past 4 MB).
QVector<romsize::Candidate> evidence(const char* image, qint64 read);

// The header's checksum over the words from 0x200 to `end`, as the cartridge computes it.
quint16 wordSum(const char* image, qint64 from, qint64 to);

}  // namespace mdsize
