// The Super Famicom internal header as it sits in a ROM image: where it is (LoROM 0x7FC0,
// HiROM 0xFFC0, ExHiROM 0x40FFC0), its fields, and the 16-bit checksum it carries.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace emu {

class SfcRomHeader {
public:
    enum class Layout { LoRom, HiRom, ExHiRom };

    // Field offsets from the title (bus 00:FFC0).
    static constexpr std::size_t kTitleBytes = 21;
    static constexpr std::size_t kMapMode = 0x15;
    static constexpr std::size_t kChipType = 0x16;
    static constexpr std::size_t kRomSizeCode = 0x17;
    static constexpr std::size_t kRamSizeCode = 0x18;
    static constexpr std::size_t kDeveloperId = 0x1A;
    static constexpr std::size_t kComplement = 0x1C;
    static constexpr std::size_t kChecksum = 0x1E;
    // Expansion RAM size code of the extended header (00:FFBD), just before the title.
    static constexpr std::size_t kExpansionRamCodeBefore = 0x03;
    // Chipset sub-type of the extended header (00:FFBF), just before the title.
    static constexpr std::size_t kChipSubTypeBefore = 0x01;
    static constexpr std::uint8_t kExtendedHeaderMarker = 0x33;

    static constexpr std::size_t titleOffset(Layout layout) {
        return layout == Layout::LoRom ? 0x7FC0 : layout == Layout::HiRom ? 0xFFC0 : 0x40FFC0;
    }

    // Finds the header whose complement, map mode and checksum best fit the image.
    static std::optional<SfcRomHeader> locate(const std::vector<std::uint8_t>& image);

    // Sum of every byte of the image, extended to a power of two the way the board
    // mirrors it (the largest power-of-two part once, the rest repeated).
    static std::uint16_t computeChecksum(const std::vector<std::uint8_t>& image);

    Layout layout = Layout::LoRom;
    std::uint8_t mapMode = 0;
    std::uint8_t chipType = 0;
    std::uint8_t romSizeCode = 0;
    std::uint8_t ramSizeCode = 0;
    std::uint8_t developerId = 0;
    std::uint8_t expansionRamCode = 0;
    std::uint8_t chipSubType = 0;
    std::uint16_t checksum = 0;
    std::uint16_t complement = 0;

    // RAM size for a RAM size code (1 << code KB; 0 for none or out of range).
    static std::size_t ramBytesForCode(std::uint8_t code);
};

}  // namespace emu
