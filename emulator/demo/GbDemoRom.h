// Synthetic Game Boy ROM images for tests and the demo reader: a correct header (entry
// point, logo, title, cartridge type, size codes, header and global checksums) and
// content that differs in every 8 KB, so that a wrong or repeated bank shows in a dump.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace emu {

class GbDemoRom {
public:
    static constexpr std::size_t kLogoOffset = 0x104;
    static constexpr std::size_t kLogoSize = 48;
    static constexpr std::size_t kTitleOffset = 0x134;
    static constexpr std::size_t kTitleSize = 16;
    static constexpr std::size_t kTypeOffset = 0x147;
    static constexpr std::size_t kRomSizeOffset = 0x148;
    static constexpr std::size_t kRamSizeOffset = 0x149;
    static constexpr std::size_t kHeaderChecksumOffset = 0x14D;
    static constexpr std::size_t kGlobalChecksumOffset = 0x14E;
    static constexpr std::size_t kMinimumSize = 0x8000;

    static constexpr std::size_t kMaximumSize = 0x800000;
    static constexpr std::uint32_t kSeed = 0x02;

    static const std::uint8_t kLogo[kLogoSize];

    // The demo registry's builder. `mapper`: "none" (32 KB only), "mbc1" (up to 2 MB),
    // "mbc2" (up to 256 KB), "mbc3" (up to 2 MB), "mbc5" (up to 8 MB), "mbc1m" (a 1 MB
    // multicart: a game header at 0x40000, 0x80000 and 0xC0000 too), "huc1" (up to 1 MB),
    // "mmm01" (its menu's header in the last 32 KB), or "" for ROM only at 32 KB and MBC5
    // above. Sizes are 32 KB shifted left by 0 to 8.
    static std::vector<std::uint8_t> build(std::size_t size, const std::string& mapper, std::string& error);

    // `romSize` is 32 KB shifted left by the ROM size code (32 KB to 8 MB); the title is cut
    // to 16 bytes and padded with zeros.
    static std::vector<std::uint8_t> make(std::size_t romSize, std::uint8_t cartridgeType,
                                          std::uint8_t ramSizeCode = 0x00, const std::string& title = "ROMHOLD DEMO");

    // Writes a game header (entry point, logo, title, type, ROM size code, header checksum) at
    // `base` + 0x100, as a multicart holds one per game.
    static void putGameHeader(std::vector<std::uint8_t>& rom, std::size_t base, const std::string& title,
                              std::uint8_t cartridgeType, std::uint8_t romSizeCode);

    // The ROM size code for `romSize` (0xFF when it has none).
    static std::uint8_t romSizeCode(std::size_t romSize);

    // Recomputes the header checksum (0x14D) and then the global checksum (0x14E-0x14F), as a
    // test must after changing header bytes.
    static void sealChecksums(std::vector<std::uint8_t>& rom);
    static std::uint8_t headerChecksum(const std::vector<std::uint8_t>& rom);
    static std::uint16_t globalChecksum(const std::vector<std::uint8_t>& rom);
};

}  // namespace emu
