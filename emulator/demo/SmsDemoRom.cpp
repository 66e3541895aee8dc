/*
 * Makes Master System images: a pattern fill, a title at 0x100 and a "TMR SEGA" header whose place
 * and size code follow from the image size. The size code selects how many bytes the checksum
 * covers, so the code is chosen first and the sum is taken once the title is in place. The
 * Codemasters variant adds a second header just below the first one. Those bytes fall inside the
 * Sega checksum's range, so that checksum is then computed again.
 */
#include "emulator/demo/SmsDemoRom.h"

#include "emulator/cartridges/SmsAdapter.h"
#include "emulator/demo/DemoPattern.h"
#include "emulator/demo/DemoRoms.h"

#include <cstring>

namespace emu {

namespace {

constexpr char kSignature[] = "TMR SEGA";
constexpr std::size_t kTitleOffset = 0x0100;
constexpr std::size_t kPageSize = 0x2000;  // the smallest image
constexpr std::size_t kHeaderSize = 16;
constexpr std::size_t kFirstRangeEnd = 0x8000;  // ranges of 64 KB and up skip the header
constexpr std::uint8_t kCode48K = 0xD;

// For images up to 32 KB sumEnd stops right before the header. From 64 KB on it is the full size,
// and checksum steps over the header itself.
struct SizeCode {
    std::uint8_t code;
    std::size_t romSize;
    std::size_t sumEnd;  // one past the last byte summed (the header bytes excluded)
};

// The size nibble at 0x7FFF and the bytes its checksum covers.
constexpr SizeCode kSizeCodes[] = {
    {0xA, 0x2000, 0x1FF0},   {0xB, 0x4000, 0x3FF0},   {0xC, 0x8000, 0x7FF0},
    {0xD, 0xC000, 0xBFF0},   {0xE, 0x10000, 0x10000}, {0xF, 0x20000, 0x20000},
    {0x0, 0x40000, 0x40000}, {0x1, 0x80000, 0x80000}, {0x2, 0x100000, 0x100000},
};

const SizeCode* findCode(std::uint8_t code) {
    for (const SizeCode& entry : kSizeCodes) {
        if (entry.code == code) {
            return &entry;
        }
    }
    return nullptr;
}

}  // namespace

std::uint8_t SmsDemoRom::sizeCode(std::size_t size) {
    // The last entry that fits wins, so the table must stay sorted by romSize. Sizes between
    // entries round down: 0x18000 gives 0xE (64 KB), and 0xC000 gives 0xC. Below 8 KB the first
    // code is returned although its range does not fit.
    std::uint8_t code = kSizeCodes[0].code;
    for (const SizeCode& entry : kSizeCodes) {
        // The 48 KB range runs through the header and so over the checksum itself; boards
        // of that size use the 32 KB code.
        if (entry.romSize <= size && entry.code != kCode48K) {
            code = entry.code;
        }
    }
    return code;
}

std::size_t SmsDemoRom::headerOffset(std::size_t size) {
    if (size >= 0x8000) {
        return kHeaderOffset;
    }
    return size >= 0x4000 ? 0x3FF0 : 0x1FF0;
}

std::uint16_t SmsDemoRom::checksum(const std::vector<std::uint8_t>& rom, std::uint8_t sizeCode) {
    const SizeCode* entry = findCode(sizeCode);
    // A nibble without a table entry, such as 0x5, yields 0 rather than an error.
    if (entry == nullptr) {
        return 0;
    }
    std::uint16_t sum = 0;
    // Stops at the end of the image when the code names a larger range than the image holds.
    const std::size_t end = entry->sumEnd < rom.size() ? entry->sumEnd : rom.size();
    for (std::size_t i = 0; i < end; ++i) {
        // From 32 KB on the sum runs straight over the bank boundary but not the header.
        if (i >= kHeaderOffset && i < kFirstRangeEnd && entry->romSize >= 0x10000) {
            continue;
        }
        sum = static_cast<std::uint16_t>(sum + rom[i]);
    }
    return sum;
}

std::vector<std::uint8_t> SmsDemoRom::build(std::size_t size, const std::string& mapper, std::string& error) {
    if (!SmsAdapter::knownMapper(mapper)) {
        error = "unknown Master System board '" + mapper + "' (known: " + SmsAdapter::mapperNames() + ")";
        return {};
    }
    if (size < kMinSize || size > kMaxSize || size % kPageSize != 0) {
        error = "a Master System demo ROM is a whole number of 8 KB pages from 8 KB to 1 MB";
        return {};
    }
    std::vector<std::uint8_t> rom = build(size, kSeed);
    if (mapper == "codemasters") {
        // putCodemastersHeader writes from 0x7FE0 without checking the size, so shorter images
        // have to be turned away here.
        if (size < 0x8000) {
            error = "a Codemasters demo ROM holds its header at 0x7FE0: at least 32 KB";
            return {};
        }
        putCodemastersHeader(rom);
    }
    return rom;
}

void SmsDemoRom::putCodemastersHeader(std::vector<std::uint8_t>& rom) {
    const std::size_t at = kCodemastersHeaderOffset;
    std::memset(&rom[at], 0, kHeaderSize);
    // Whole 16 KB banks, rounded down: 0x8000 bytes give 2, 0xA000 bytes also 2.
    rom[at] = static_cast<std::uint8_t>(rom.size() / 0x4000);
    const std::uint8_t date[] = {0x24, 0x12, 0x93, 0x17, 0x45};  // 24.12.93 17:45
    std::memcpy(&rom[at + 1], date, sizeof date);
    std::uint16_t sum = 0;
    for (std::size_t i = 0; i + 1 < rom.size(); i += 2) {
        // Leaves out the 32 bytes of both headers, so neither the fields stored below nor the new
        // Sega checksum can alter this sum.
        if (i < at || i >= at + 2 * kHeaderSize) {
            sum = static_cast<std::uint16_t>(sum + (rom[i] | rom[i + 1] << 8));
        }
    }
    if (sum == 0) {
        sum = 1;  // the complement must stay a 16-bit number
    }
    // The two fields add up to 0x10000: a sum of 0x1234 goes with 0xEDCC. Both are stored low byte
    // first.
    const std::uint16_t complement = static_cast<std::uint16_t>(0x10000 - sum);
    rom[at + 6] = static_cast<std::uint8_t>(sum & 0xFF);
    rom[at + 7] = static_cast<std::uint8_t>(sum >> 8);
    rom[at + 8] = static_cast<std::uint8_t>(complement & 0xFF);
    rom[at + 9] = static_cast<std::uint8_t>(complement >> 8);
    // The "TMR SEGA" checksum counts these bytes: sum again.
    if (std::memcmp(&rom[kHeaderOffset], kSignature, sizeof kSignature - 1) == 0) {
        // Takes the size code from the low nibble of the header's last byte, so the range is the
        // one build chose.
        const std::uint16_t segaSum = checksum(rom, rom[kRegionSizeOffset] & 0x0F);
        rom[kChecksumOffset] = static_cast<std::uint8_t>(segaSum & 0xFF);
        rom[kChecksumOffset + 1] = static_cast<std::uint8_t>(segaSum >> 8);
    }
}

std::vector<std::uint8_t> SmsDemoRom::build(std::size_t size, std::uint32_t seed) {
    std::vector<std::uint8_t> rom(size);
    DemoPattern::fill(rom, 0, size, seed);
    // Below 8 KB even the lowest header, at 0x1FF0, would lie past the end, so only the pattern is
    // returned.
    if (size < kPageSize) {
        return rom;
    }
    DemoPattern::putText(rom, kTitleOffset, DemoRoms::kTitle, 16, ' ');

    const std::size_t header = headerOffset(size);
    const std::uint8_t code = sizeCode(size);
    std::memcpy(&rom[header], kSignature, sizeof kSignature - 1);
    rom[header + 8] = 0x00;  // reserved
    rom[header + 9] = 0x00;
    rom[header + 0x0C] = 0x26;  // product code 7026 (BCD, little-endian), version 0
    rom[header + 0x0D] = 0x70;
    rom[header + 0x0E] = 0x00;
    // Region in the high nibble, size code in the low one: a 32 KB image gets 0x4C.
    rom[header + 0x0F] = static_cast<std::uint8_t>(kRegionExport << 4 | code);
    // The title at 0x100 is part of the sum, so it has to be written before this. The header bytes
    // are not, so storing the result leaves the sum valid.
    const std::uint16_t sum = checksum(rom, code);
    rom[header + 0x0A] = static_cast<std::uint8_t>(sum & 0xFF);
    rom[header + 0x0B] = static_cast<std::uint8_t>(sum >> 8);
    return rom;
}

}  // namespace emu
