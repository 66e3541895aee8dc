// What a Game Boy image read through a bank controller says of its ROM size. The sizes a
// board can hold are powers of two from 32 KB up to what the controller's bank register
// reaches (1.5; the 1.1-1.5 MB codes name no known cartridge). Every controller masks a bank
// number to the bank lines the ROM has (1.7-1.12: wrap, not 0xFF), so past a smaller ROM the
// read repeats it: a mirror of data that is not fill ends the ROM there. The global checksum
// (0x14E) matching at a size and the header's size code naming it are findings for it too.
#pragma once

#include "RomSizeDecision.h"

#include <QVector>
#include <QtGlobal>

class GbRomSize {
public:
    static constexpr qint64 kSmallest = 0x8000;

    // Bytes the bank route of MBC value `mbc` reaches on the board: the width of the bank
    // register it writes, or the controller's own reach where the header in `image` names a
    // controller read with that value (MBC30's 8 bits, the Pocket Camera's 6).
    static qint64 reach(int mbc, const char* image, qint64 read);
    // The most reach() gives for MBC value `mbc`, whatever the header.
    static qint64 widest(int mbc);

    // Every power-of-two size from 32 KB to `reach`, with what the `read` bytes of `image`
    // say of it; the size of the whole reach is never excluded, as no board shows more.
    static QVector<romsize::Candidate> evidence(const char* image, qint64 read, qint64 reach);
};
