/*
 * Builds a Game Boy image by filling it with patterned bytes, writing a header over them and
 * computing the checksums last. build() validates size and mapper, lets make() lay down the main
 * header, then adds the extra headers that multicart and menu boards need. Any later change to the
 * image makes the global checksum stale, so sealChecksums() has to be the final step.
 */
#include "GbDemoRom.h"

#include <algorithm>
#include <iterator>

#include "emulator/demo/DemoPattern.h"

namespace emu {

namespace {

constexpr std::size_t kEntryOffset = 0x100;
constexpr std::uint8_t kEntryPoint[] = {0x00, 0xC3, 0x50, 0x01};  // nop; jp 0x0150
constexpr std::size_t kHeaderChecksumFirst = 0x134;
constexpr std::size_t kHeaderChecksumLast = 0x14C;
constexpr std::uint8_t kMaximumRomSizeCode = 0x08;

struct MapperRow {
    const char* name;
    std::uint8_t cartridgeType;
    std::size_t largestRom;
};

// mbc1 and mbc1m share a cartridge type, so build() tells them apart by name, not by the header
// byte.
constexpr MapperRow kMappers[] = {
    {"none", 0x00, 0x8000},   {"mbc1", 0x01, 0x200000},  {"mbc2", 0x05, 0x40000},  {"mbc3", 0x11, 0x200000},
    {"mbc5", 0x19, 0x800000}, {"mbc1m", 0x01, 0x100000}, {"huc1", 0xFF, 0x100000}, {"mmm01", 0x0B, 0x800000},
};

constexpr std::size_t kMulticartGame = 0x40000;  // an MBC1M game: 256 KB

}  // namespace

const std::uint8_t GbDemoRom::kLogo[kLogoSize] = {
    0xCE, 0xED, 0x66, 0x66, 0xCC, 0x0D, 0x00, 0x0B, 0x03, 0x73, 0x00, 0x83, 0x00, 0x0C, 0x00, 0x0D,
    0x00, 0x08, 0x11, 0x1F, 0x88, 0x89, 0x00, 0x0E, 0xDC, 0xCC, 0x6E, 0xE6, 0xDD, 0xDD, 0xD9, 0x99,
    0xBB, 0xBB, 0x67, 0x63, 0x6E, 0x0E, 0xEC, 0xCC, 0xDD, 0xDC, 0x99, 0x9F, 0xBB, 0xB9, 0x33, 0x3E,
};

std::vector<std::uint8_t> GbDemoRom::build(std::size_t size, const std::string& mapper, std::string& error) {
    if (romSizeCode(size) == 0xFF) {
        error = "Game Boy ROM sizes are 32 KB, 64 KB, 128 KB ... 8 MB";
        return {};
    }
    // An empty mapper becomes "none" at 32 KB and "mbc5" above that, so the size limit below is
    // checked against a real row.
    const std::string name = mapper.empty() ? (size == kMinimumSize ? "none" : "mbc5") : mapper;
    const auto* row = std::find_if(std::begin(kMappers), std::end(kMappers),
                                   [&](const MapperRow& candidate) { return name == candidate.name; });
    if (row == std::end(kMappers)) {
        error = "unknown Game Boy mapper '" + mapper + "' (none, mbc1, mbc2, mbc3, mbc5, mbc1m, huc1, mmm01)";
        return {};
    }
    if (size > row->largestRom) {
        error = "a " + name + " cartridge holds at most " + std::to_string(row->largestRom / 1024) + " KB";
        return {};
    }
    if (name == "mbc1m" && size != 0x100000) {
        error = "an MBC1M multicart holds 1 MB";
        return {};
    }
    std::vector<std::uint8_t> rom = make(size, row->cartridgeType);
    if (name == "mbc1m") {
        // Four 256 KB games, each with its own header; the first is the menu.
        for (std::size_t game = 1; game * kMulticartGame < size; ++game) {
            // Each inner header describes its own game, not the whole cartridge: size code 3 means
            // 0x8000 << 3 = 256 KB.
            putGameHeader(rom, game * kMulticartGame, "GAME " + std::to_string(game), 0x01, 0x03);
        }
    } else if (name == "mmm01") {
        // The menu's header in the last 32 KB, which the cartridge shows at power-on.
        putGameHeader(rom, size - 0x8000, "MENU", row->cartridgeType, romSizeCode(size));
    }
    // make() has already sealed the image, but the headers added since then changed bytes that the
    // global checksum covers.
    sealChecksums(rom);
    return rom;
}

// Works like the header part of make(), but relative to base, and leaves the RAM size and global
// checksum bytes at zero. The image must reach at least base + 0x150.
void GbDemoRom::putGameHeader(std::vector<std::uint8_t>& rom, std::size_t base, const std::string& title,
                              std::uint8_t cartridgeType, std::uint8_t romSizeCode) {
    // Clears the pattern from the header area first, so a short title ends up padded with zeros.
    std::fill(rom.begin() + base + kEntryOffset, rom.begin() + base + kGlobalChecksumOffset + 2, 0);
    std::copy(std::begin(kEntryPoint), std::end(kEntryPoint), rom.begin() + base + kEntryOffset);
    std::copy(std::begin(kLogo), std::end(kLogo), rom.begin() + base + kLogoOffset);
    std::copy_n(title.begin(), std::min(title.size(), kTitleSize), rom.begin() + base + kTitleOffset);
    rom[base + kTypeOffset] = cartridgeType;
    rom[base + kRomSizeOffset] = romSizeCode;
    std::uint8_t sum = 0;
    for (std::size_t at = base + kTitleOffset; at < base + kHeaderChecksumOffset; ++at) {
        sum = static_cast<std::uint8_t>(sum - rom[at] - 1);
    }
    rom[base + kHeaderChecksumOffset] = sum;
}

// Tries each doubling of 32 KB: 0x40000 gives 3, while 0x30000 matches none and gives 0xFF.
// build() uses that result to reject a size.
std::uint8_t GbDemoRom::romSizeCode(std::size_t romSize) {
    for (std::uint8_t code = 0; code <= kMaximumRomSizeCode; ++code) {
        if ((kMinimumSize << code) == romSize) {
            return code;
        }
    }
    return 0xFF;
}

std::vector<std::uint8_t> GbDemoRom::make(std::size_t romSize, std::uint8_t cartridgeType, std::uint8_t ramSizeCode,
                                          const std::string& title) {
    // A smaller request is raised to 32 KB, which is why the size code below is taken from
    // rom.size() and not from romSize.
    std::vector<std::uint8_t> rom(std::max(romSize, kMinimumSize), 0);
    DemoPattern::fill(rom, 0, rom.size(), kSeed);
    std::fill(rom.begin() + kEntryOffset, rom.begin() + kGlobalChecksumOffset + 2, 0);
    std::copy(std::begin(kEntryPoint), std::end(kEntryPoint), rom.begin() + kEntryOffset);
    std::copy(std::begin(kLogo), std::end(kLogo), rom.begin() + kLogoOffset);
    std::copy_n(title.begin(), std::min(title.size(), kTitleSize), rom.begin() + kTitleOffset);
    rom[kTypeOffset] = cartridgeType;
    rom[kRomSizeOffset] = romSizeCode(rom.size());
    rom[kRamSizeOffset] = ramSizeCode;
    sealChecksums(rom);
    return rom;
}

// Subtracts each byte and a further 1, modulo 256. If all 25 bytes from 0x134 to 0x14C were zero,
// the result would be 0 - 25 = 0xE7.
std::uint8_t GbDemoRom::headerChecksum(const std::vector<std::uint8_t>& rom) {
    std::uint8_t sum = 0;
    for (std::size_t i = kHeaderChecksumFirst; i <= kHeaderChecksumLast; ++i) {
        sum = static_cast<std::uint8_t>(sum - rom[i] - 1);
    }
    return sum;
}

// Adds up the whole image modulo 65536 except the two bytes that hold the sum, so sealing twice
// gives the same value.
std::uint16_t GbDemoRom::globalChecksum(const std::vector<std::uint8_t>& rom) {
    std::uint16_t sum = 0;
    for (std::size_t i = 0; i < rom.size(); ++i) {
        if (i != kGlobalChecksumOffset && i != kGlobalChecksumOffset + 1) {
            sum = static_cast<std::uint16_t>(sum + rom[i]);
        }
    }
    return sum;
}

// The header checksum is itself part of the global sum, so it must be stored first. The global sum
// is stored high byte first: 0x1234 puts 0x12 at 0x14E and 0x34 at 0x14F.
void GbDemoRom::sealChecksums(std::vector<std::uint8_t>& rom) {
    rom[kHeaderChecksumOffset] = headerChecksum(rom);
    const std::uint16_t global = globalChecksum(rom);
    rom[kGlobalChecksumOffset] = static_cast<std::uint8_t>(global >> 8);
    rom[kGlobalChecksumOffset + 1] = static_cast<std::uint8_t>(global);
}

}  // namespace emu
