// Synthetic Master System ROM images for the emulator and the tests: a "TMR SEGA" header
// with product code, region, size code and the checksum a BIOS verifies, the title
// "ROMHOLD DEMO", and content that differs in every 8 KB so that a wrong bank shows up.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace emu {

class SmsDemoRom {
public:
    static constexpr std::size_t kHeaderOffset = 0x7FF0;
    static constexpr std::size_t kChecksumOffset = 0x7FFA;
    static constexpr std::size_t kRegionSizeOffset = 0x7FFF;
    static constexpr std::uint8_t kRegionExport = 0x4;

    static constexpr std::size_t kMinSize = 0x2000;
    static constexpr std::size_t kMaxSize = 0x100000;  // six bank bits of the Sega mapper
    static constexpr std::uint32_t kSeed = 0x12;

    // The demo registry's builder: a whole number of 8 KB pages from 8 KB to 1 MB. The
    // mapper names of the cartridge model ("", "slot2", "ram", "sega") need no change in the
    // image; "codemasters" adds the Codemasters header (32 KB and up).
    static std::vector<std::uint8_t> build(std::size_t size, const std::string& mapper, std::string& error);

    // An image of `size` bytes (as above); `seed` varies the content, so two images of one
    // size differ.
    static std::vector<std::uint8_t> build(std::size_t size, std::uint32_t seed = kSeed);

    // The header's size code for an image of `size` bytes: the largest documented checksum
    // range that fits in it (not the 48 KB one, whose range covers its own checksum).
    static std::uint8_t sizeCode(std::size_t size);

    // The 16-bit sum a BIOS compares with the header's checksum for `sizeCode`.
    static std::uint16_t checksum(const std::vector<std::uint8_t>& rom, std::uint8_t sizeCode);

    // Where the header sits in an image of `size` bytes (0x1FF0, 0x3FF0 or 0x7FF0).
    static std::size_t headerOffset(std::size_t size);

    // Writes the Codemasters header at 0x7FE0 (the image holds at least 32 KB): the number
    // of 16 KB banks, a BCD date and time, the 16-bit sum of the image's little-endian words
    // outside 0x7FE0-0x7FFF and 0x10000 minus that sum; then the "TMR SEGA" checksum again.
    static void putCodemastersHeader(std::vector<std::uint8_t>& rom);
    static constexpr std::size_t kCodemastersHeaderOffset = 0x7FE0;
};

}  // namespace emu
