// Demo Mega Drive / Genesis ROM: 68000 vectors, the full 0x100-0x1FF header with the title
// "ROMHOLD DEMO", the end address and the checksum at 0x18E over the words from 0x200 on.
// Mappers: "" (system type "SEGA MEGA DRIVE"), "genesis" ("SEGA GENESIS"), "sram" (Mega
// Drive header declaring 8 KB of battery SRAM on odd bytes at 0x200001-0x203FFF).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace emu {

class MegaDriveDemoRom {
public:
    static constexpr std::size_t kHeaderEnd = 0x200;
    static constexpr std::size_t kChecksumOffset = 0x18E;
    static constexpr std::size_t kMinSize = 0x400;
    static constexpr std::size_t kMaxSize = 0x2000000;
    static constexpr std::uint32_t kSeed = 0x13;

    static std::vector<std::uint8_t> build(std::size_t size, const std::string& mapper, std::string& error);

    // The header checksum: 16-bit sum of the big-endian words from 0x200 to the end.
    static std::uint16_t checksum(const std::vector<std::uint8_t>& image);
};

}  // namespace emu
