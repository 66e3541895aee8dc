// The Game Boy cartridge header as the Info worker reads it: the logo test, the title and
// the three codes (cartridge type, ROM size, RAM size) mapped to the settings panel's
// values and to the numbers shown. Each mapping is a table.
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

    struct RamSize {
        int bytes;
        int shown;
        const char* unit;  // " Bytes" or " KBytes"
    };

    // `header` holds at least kHeaderEnd bytes from ROM offset 0.
    static bool logoMatches(const QByteArray& header);
    static QString title(const QByteArray& header);

    static int mbcValue(std::uint8_t cartridgeType);
    static int romSize(std::uint8_t code);
    static RamSize ramSize(std::uint8_t code);
};
