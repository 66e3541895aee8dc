// What an MSX image read through a mapper says of its ROM size. MSX ROMs carry no checksum
// and no size, so the only evidence is the board (5.3, 5.4): past a smaller ROM, bank
// numbers wrap modulo its size, so the read repeats it (a mirror of data that is not fill
// ends the ROM there); the Konami board without SCC reads 0xFF past a smaller ROM, which
// padding reads too, so such a size stands beside the larger one but never cuts.
//
// The reach is what the mapper's bank register shows as ROM on every board that takes the
// mapper's routine. Battery RAM is selected by a bank bit on the ASCII boards: 0x10 on ASCII
// 16 KB, the bit just above the page bits on ASCII 8 KB (0x10 for the smallest, 128 KB). A
// read never changes the RAM, and the routines map it only into 0x4000-0x7FFF, where it is
// read-only (5.3) and no write of ours reaches it; but where it is mapped the window shows RAM,
// not ROM, so the reach stops below the first value that can select it.
#pragma once

#include "RomSizeDecision.h"

#include <QVector>
#include <QtGlobal>

class MsxRomSize {
public:
    static constexpr qint64 kSmallest = 0x2000;

    // Bytes the routine of mapper value `mapper` reads as ROM on every board; 0 for the
    // boards of one size and those read where they answer (plain, disk, FM-PAC ...).
    static qint64 reach(int mapper);

    // Every power-of-two size up to the read, with what the `read` bytes of `image` say of it.
    static QVector<romsize::Candidate> evidence(int mapper, const char* image, qint64 read);
};
