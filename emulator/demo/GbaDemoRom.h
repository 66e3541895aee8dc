// Synthetic Game Boy Advance ROM images for tests and the demo reader: a correct header
// (branch over the header, logo, title, game code, maker code, the fixed 0x96 and the
// complement check) and content that differs in every 8 KB.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace emu {

class GbaDemoRom {
public:
    static constexpr std::size_t kLogoOffset = 0x04;
    static constexpr std::size_t kLogoSize = 156;
    static constexpr std::size_t kTitleOffset = 0xA0;
    static constexpr std::size_t kTitleSize = 12;
    static constexpr std::size_t kGameCodeOffset = 0xAC;
    static constexpr std::size_t kGameCodeSize = 4;
    static constexpr std::size_t kMakerOffset = 0xB0;
    static constexpr std::size_t kFixedValueOffset = 0xB2;
    static constexpr std::uint8_t kFixedValue = 0x96;
    static constexpr std::size_t kComplementOffset = 0xBD;
    static constexpr std::size_t kHeaderSize = 0xC0;

    static constexpr std::size_t kMaximumSize = 0x2000000;
    static constexpr std::uint32_t kSeed = 0x03;

    static const std::uint8_t kLogo[kLogoSize];

    // The demo registry's builder: any size from the header's 192 bytes to 32 MB; the
    // cartridges have no mapper, so `mapper` must be "".
    static std::vector<std::uint8_t> build(std::size_t size, const std::string& mapper, std::string& error);

    // The game code is cut to four bytes and padded with zeros; so is the title to twelve.
    static std::vector<std::uint8_t> make(std::size_t romSize, const std::string& gameCode = "RHDE",
                                          const std::string& title = "ROMHOLD DEMO");

    // Recomputes the complement check (0xBD), as a test must after changing header bytes.
    static void sealComplement(std::vector<std::uint8_t>& rom);
    static std::uint8_t complement(const std::vector<std::uint8_t>& rom);
};

}  // namespace emu
