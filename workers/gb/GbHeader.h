// The Game Boy cartridge header as the Info worker reads it: the logo test, the title and
// the three codes (cartridge type, ROM size, RAM size) mapped to the settings panel's
// values and to the numbers shown. Each mapping is a table; a cartridge type or ROM size
// code outside the documented set maps to nothing.
#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <cstddef>
#include <cstdint>

class GbHeader {
public:
    static constexpr std::size_t kLogoOffset = 0x104;
    static constexpr std::size_t kLogoSize = 48;
    static constexpr std::size_t kTitleOffset = 0x134;
    static constexpr std::size_t kTitleSize = 16;
    // Bit 7 set: made for the Game Boy Color (only, or also for the Game Boy).
    static constexpr std::size_t kColourFlagOffset = 0x143;
    static constexpr std::uint8_t kColourFlag = 0x80;
    static constexpr std::size_t kCartridgeTypeOffset = 0x147;
    static constexpr std::size_t kRomSizeOffset = 0x148;
    static constexpr std::size_t kRamSizeOffset = 0x149;
    static constexpr std::size_t kHeaderEnd = 0x150;

    // The MBC values of the settings panel's GB mapper list.
    static constexpr int kMbcNone = 0;
    static constexpr int kMbc1 = 1;
    static constexpr int kMbc2 = 2;
    static constexpr int kMbc3 = 3;
    static constexpr int kMbc5 = 4;
    static constexpr int kMbc1m = 5;
    static constexpr int kHuc1 = 6;

    // What a cartridge type byte says about the controller.
    struct Controller {
        bool documented = false;  // a type the documentation lists
        const char* name = "";    // "MBC1", "HuC3", "Pocket Camera" ...
        int mbc = -1;             // the settings panel's MBC value that reads it; -1 for none
        int maxBanks = 0;         // 16 KB banks its bank register reaches
    };

    struct RamSize {
        bool known;  // false: a code the documentation does not define
        int bytes;
        int shown;
        const char* unit;  // " Bytes" or " KBytes"
    };

    // `header` holds at least kHeaderEnd bytes from ROM offset 0.
    static bool logoMatches(const QByteArray& header);
    static QString title(const QByteArray& header);

    // `ramSizeCode` tells MBC30 (MBC3 with 64 KB RAM, 8 bank bits) from MBC3.
    static Controller controller(std::uint8_t cartridgeType, std::uint8_t ramSizeCode);
    // The label of an MBC value in the settings panel's list.
    static const char* mbcLabel(int mbc);
    // Bytes, or 0 for a code outside the documented set (0x00-0x08).
    static int romSize(std::uint8_t code);
    // The Nintendo logo bytes (48).
    static const std::uint8_t* logo();
    static RamSize ramSize(std::uint8_t code);
};
