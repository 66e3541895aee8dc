// What a Game Boy Advance cartridge shows past the end of its ROM (hardware notes 2.4), and
// what that says of the ROM's size.
//
// With no chip answering, an access that drives its address reads the low 16 bits of its
// halfword address (the open bus). What the sequential reads of a burst show there depends
// on the reader, so only the first halfword of each read (one read command per piece) is
// taken as the open bus; the rest of the piece is evidence of nothing. A 1 MB ROM shows four
// times before the open bus; on an EEPROM cartridge of 16 MB or less the EEPROM answers in
// the upper 16 MB (D0 set, the other lines undefined), on one of 32 MB in its last 256 bytes.
#pragma once

#include "RomSizeDecision.h"

#include <QVector>
#include <QtGlobal>

class GbaRomEnd {
public:
    // One read command each, inside one 128 KB span, where the cartridge's 16-bit address
    // counter cannot wrap.
    static constexpr qint64 kPiece = 0x8000;
    static constexpr qint64 kSmallestRom = 0x10000;
    static constexpr qint64 kMirroredRom = 0x100000;
    static constexpr qint64 kMirrorSpan = 0x400000;
    static constexpr qint64 kEepromUpperStart = 0x1000000;
    static constexpr qint64 kLargestRom = 0x2000000;
    static constexpr qint64 kEepromTopBytes = 0x100;

    // The ROM sizes of real boards, ascending: 1 to 32 MB (notes 2.3), and the 64 to 512 KB
    // of the cheat devices and adapters the known dumps list.
    static QVector<qint64> plausibleSizes();

    // The halfword an access to `byteAddress` reads from the open bus.
    static quint16 openBusAt(qint64 byteAddress);
    // `count` bytes read from byte address `address` in one burst are the open bus at every
    // halfword (as an empty slot shows under a reader that drives each address).
    static bool isOpenBus(const char* data, qint64 address, qint64 count);
    static quint16 halfwordAt(const char* data, qint64 offset);

    // One access with its own address and the halfword it read.
    struct Sample {
        qint64 address = 0;
        quint16 value = 0;
    };
    // Where single accesses tell whether the ROM ends at `size`: addresses past it whose open
    // bus value is neither 0x0000 nor 0xFFFF and has D0 clear.
    static QVector<qint64> endPlaces(qint64 size);
    // Where single accesses tell whether the EEPROM answers in the upper 16 MB.
    static QVector<qint64> eepromPlaces();
    // Every sample reads the open bus.
    static bool showOpenBus(const QVector<Sample>& samples);
    // Every sample has D0 set where the open bus has it clear: the EEPROM's idle answer.
    static bool showEeprom(const QVector<Sample>& samples);

    // What the dump knows besides the image.
    struct Reading {
        const char* image = nullptr;
        qint64 read = 0;
        // Where the cartridge's bus stops showing ROM at most: 32 MB, or 16 MB where single
        // accesses found the EEPROM answering above on a ROM that names one.
        qint64 boardEnd = kLargestRom;
        // The size the game table gives for the header's game code; 0 for none.
        qint64 tableSize = 0;
    };
    // Every plausible size up to the read, with what the image says of it.
    static QVector<romsize::Candidate> candidates(const Reading& reading);

    // Where the run of reads in which no ROM chip answers begins, when it reaches the end of
    // the `read` bytes of `image` and is long enough not to be ROM holding the value by
    // chance; `read` when there is none.
    static qint64 quietEnd(const char* image, qint64 read);

    // The ROM names an EEPROM in its library string.
    static bool namesEeprom(const char* image, qint64 size);
};
