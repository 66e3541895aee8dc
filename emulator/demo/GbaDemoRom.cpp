/*
 * Builds a Game Boy Advance image: per-block pseudo-random content first, then a cleared header
 * with its fields, then the complement byte computed over those fields. The order matters, because
 * the content fill also runs over the header area and the complement depends on the finished
 * fields.
 */
#include "GbaDemoRom.h"

#include <algorithm>

namespace emu {

namespace {

// Little-endian ARM word 0xEA00002E: 0x2E words are 0xB8 bytes, and the processor counts from 8
// bytes ahead, so the branch from offset 0 lands on 0xC0.
constexpr std::uint8_t kBranchOverHeader[] = {0x2E, 0x00, 0x00, 0xEA};  // b 0x080000C0
constexpr char kMakerCode[] = "ZZ";
constexpr std::size_t kComplementFirst = 0xA0;
constexpr std::size_t kComplementLast = 0xBC;
constexpr std::uint8_t kComplementBias = 0x19;
constexpr std::size_t kDistinctBlock = 0x2000;

// A different stream for every 8 KB block, its number in its first four bytes.
void fillContent(std::vector<std::uint8_t>& rom) {
    for (std::size_t block = 0; block * kDistinctBlock < rom.size(); ++block) {
        // A xorshift state of zero would stay zero forever. The odd multiplier and block + 1 keep
        // the start value nonzero.
        std::uint32_t state = 0x85EBCA6Bu * static_cast<std::uint32_t>(block + 1);
        const std::size_t start = block * kDistinctBlock;
        const std::size_t end = std::min(rom.size(), start + kDistinctBlock);
        for (std::size_t i = start; i < end; ++i) {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            rom[i] = static_cast<std::uint8_t>(state >> 24);
        }
        // The number goes in low byte first: block 0x0102 starts with 02 01 00 00. It keeps blocks
        // distinct whatever their streams hold; the second condition guards a last block shorter
        // than 4 bytes.
        for (std::size_t i = 0; i < 4 && start + i < end; ++i) {
            rom[start + i] = static_cast<std::uint8_t>(block >> (8 * i));
        }
    }
}

}  // namespace

const std::uint8_t GbaDemoRom::kLogo[kLogoSize] = {
    0x24, 0xFF, 0xAE, 0x51, 0x69, 0x9A, 0xA2, 0x21, 0x3D, 0x84, 0x82, 0x0A, 0x84, 0xE4, 0x09, 0xAD, 0x11, 0x24,
    0x8B, 0x98, 0xC0, 0x81, 0x7F, 0x21, 0xA3, 0x52, 0xBE, 0x19, 0x93, 0x09, 0xCE, 0x20, 0x10, 0x46, 0x4A, 0x4A,
    0xF8, 0x27, 0x31, 0xEC, 0x58, 0xC7, 0xE8, 0x33, 0x82, 0xE3, 0xCE, 0xBF, 0x85, 0xF4, 0xDF, 0x94, 0xCE, 0x4B,
    0x09, 0xC1, 0x94, 0x56, 0x8A, 0xC0, 0x13, 0x72, 0xA7, 0xFC, 0x9F, 0x84, 0x4D, 0x73, 0xA3, 0xCA, 0x9A, 0x61,
    0x58, 0x97, 0xA3, 0x27, 0xFC, 0x03, 0x98, 0x76, 0x23, 0x1D, 0xC7, 0x61, 0x03, 0x04, 0xAE, 0x56, 0xBF, 0x38,
    0x84, 0x00, 0x40, 0xA7, 0x0E, 0xFD, 0xFF, 0x52, 0xFE, 0x03, 0x6F, 0x95, 0x30, 0xF1, 0x97, 0xFB, 0xC0, 0x85,
    0x60, 0xD6, 0x80, 0x25, 0xA9, 0x63, 0xBE, 0x03, 0x01, 0x4E, 0x38, 0xE2, 0xF9, 0xA2, 0x34, 0xFF, 0xBB, 0x3E,
    0x03, 0x44, 0x78, 0x00, 0x90, 0xCB, 0x88, 0x11, 0x3A, 0x94, 0x65, 0xC0, 0x7C, 0x63, 0x87, 0xF0, 0x3C, 0xAF,
    0xD6, 0x25, 0xE4, 0x8B, 0x38, 0x0A, 0xAC, 0x72, 0x21, 0xD4, 0xF8, 0x07,
};

std::vector<std::uint8_t> GbaDemoRom::build(std::size_t romSize, const std::string& gameCode,
                                            const std::string& title) {
    // Never smaller than the header, so the fixed-offset writes below stay inside the image.
    std::vector<std::uint8_t> rom(std::max(romSize, kHeaderSize), 0);
    fillContent(rom);
    // Unused header bytes, and the rest of a short title or game code, read as zero. This also
    // removes block 0's number, whose place the branch takes.
    std::fill(rom.begin(), rom.begin() + kHeaderSize, 0);
    std::copy(std::begin(kBranchOverHeader), std::end(kBranchOverHeader), rom.begin());
    std::copy(std::begin(kLogo), std::end(kLogo), rom.begin() + kLogoOffset);
    std::copy_n(title.begin(), std::min(title.size(), kTitleSize), rom.begin() + kTitleOffset);
    std::copy_n(gameCode.begin(), std::min(gameCode.size(), kGameCodeSize), rom.begin() + kGameCodeOffset);
    // Copies two characters and leaves out the array's terminating zero.
    std::copy_n(kMakerCode, 2, rom.begin() + kMakerOffset);
    rom[kFixedValueOffset] = kFixedValue;
    sealComplement(rom);
    return rom;
}

// Chosen so that the bytes 0xA0-0xBC, the result and 0x19 add up to 0 modulo 256. With all of
// those bytes zero it would be 0xE7.
std::uint8_t GbaDemoRom::complement(const std::vector<std::uint8_t>& rom) {
    std::uint8_t sum = 0;
    for (std::size_t i = kComplementFirst; i <= kComplementLast; ++i) {
        sum = static_cast<std::uint8_t>(sum - rom[i]);
    }
    return static_cast<std::uint8_t>(sum - kComplementBias);
}

// Must run again after any change to the bytes 0xA0-0xBC.
void GbaDemoRom::sealComplement(std::vector<std::uint8_t>& rom) {
    rom[kComplementOffset] = complement(rom);
}

}  // namespace emu
