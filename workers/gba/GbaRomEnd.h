// What a Game Boy Advance cartridge shows past the end of its ROM (hardware notes, reading
// past the end): the open bus, where each halfword reads as the low 16 bits of its halfword
// address; a 1 MB ROM repeated four times first; on an EEPROM cartridge of 16 MB or less the
// EEPROM's answer in the upper 16 MB, D0 set while idle. Used by Info to find the ROM size
// with a few small reads, and by Dump to keep only the ROM of an image read past its end.
#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

class GbaRomEnd {
public:
    static constexpr qint64 kMegabyte = 0x100000;
    static constexpr qint64 kEepromUpperStart = 0x1000000;
    static constexpr qint64 kLargestRom = 0x2000000;

    // `count` bytes read from byte address `address` are the open bus.
    static bool isOpenBus(const char* data, qint64 address, qint64 count);
    // Every halfword has D0 set, as the idle EEPROM answers.
    static bool isEepromAnswer(const char* data, qint64 count);

    // How a size was found: the open bus, a repeat of the ROM, or the EEPROM's answer.
    enum class Evidence { OpenBus, Mirror, Eeprom, None };
    struct End {
        qint64 size;
        Evidence evidence;
    };

    // The ROM's end in an image read from address 0: the smallest ROM size (1 to 16 MB) past
    // which every 32 KB piece is the open bus, the EEPROM's answer (from 16 MB on) or, for a
    // 1 MB ROM, its repeats. {size, None} when the whole image can be ROM.
    static End find(const char* data, qint64 size);

private:
    static bool pieceIsNotRom(const char* data, qint64 romSize, qint64 offset, qint64 count);
};

// The save memory a ROM's library string names (Nintendo's SDK links one, word-aligned).
class GbaSaveString {
public:
    struct Found {
        QByteArray id;       // e.g. "FLASH1M_V103"; empty when none was found
        const char* memory;  // e.g. "Flash 128 KB", untranslated
    };
    static Found find(const char* data, qint64 size);
};
