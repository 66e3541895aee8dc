/*
 * Builds a Mega Drive image in memory: pattern bytes everywhere, then the 68000 start vectors and
 * the header laid over them, then the checksum. The variant name and the size are checked before
 * anything is allocated; a refusal sets the error text and returns an empty vector. The checksum
 * covers only bytes from 0x200 on, so it can be stored in the header last without changing its own
 * value.
 */
#include "emulator/demo/MegaDriveDemoRom.h"

#include "emulator/demo/DemoPattern.h"
#include "emulator/demo/DemoRoms.h"

namespace emu {

namespace {

// With the widths build passes, the fields meet end to end from 0x100 to 0x1FF. The serial's 14
// bytes from 0x180, for example, stop right before the checksum at 0x18E.
constexpr std::size_t kSystemType = 0x100;
constexpr std::size_t kCopyright = 0x110;
constexpr std::size_t kDomesticTitle = 0x120;
constexpr std::size_t kOverseasTitle = 0x150;
constexpr std::size_t kTitleWidth = 48;
constexpr std::size_t kSerial = 0x180;
constexpr std::size_t kDeviceSupport = 0x190;
constexpr std::size_t kRomStart = 0x1A0;
constexpr std::size_t kRomEnd = 0x1A4;
constexpr std::size_t kRamStart = 0x1A8;
constexpr std::size_t kRamEnd = 0x1AC;
constexpr std::size_t kExtraMemory = 0x1B0;
constexpr std::size_t kModem = 0x1BC;
constexpr std::size_t kMemo = 0x1C8;
constexpr std::size_t kRegion = 0x1F0;

constexpr std::uint32_t kWorkRamStart = 0x00FF0000;
constexpr std::uint32_t kWorkRamEnd = 0x00FFFFFF;
constexpr std::uint32_t kInitialStack = 0x00FFFE00;
constexpr std::uint8_t kBatterySramOddBytes = 0xF8;
constexpr std::uint32_t kSramStart = 0x200001;
constexpr std::uint32_t kSramEnd = 0x203FFF;

// Stores the high byte first, the 68000's order: 0x00FFFE00 becomes 00 FF FE 00. There is no
// bounds check, so four bytes must exist from `at` on.
void putBigEndian32(std::vector<std::uint8_t>& image, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        image[at + i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
    }
}

}  // namespace

std::uint16_t MegaDriveDemoRom::checksum(const std::vector<std::uint8_t>& image) {
    std::uint16_t sum = 0;
    // The `at + 1` test keeps each pair inside the image: an odd last byte would be left out, and
    // an image that ends at 0x200 sums to 0.
    for (std::size_t at = kHeaderEnd; at + 1 < image.size(); at += 2) {
        sum = static_cast<std::uint16_t>(sum + ((image[at] << 8) | image[at + 1]));
    }
    return sum;
}

std::vector<std::uint8_t> MegaDriveDemoRom::build(std::size_t size, const std::string& mapper, std::string& error) {
    const char* systemType = "SEGA MEGA DRIVE";
    bool sram = false;
    if (mapper == "genesis") {
        systemType = "SEGA GENESIS";
    } else if (mapper == "sram") {
        sram = true;
    } else if (!mapper.empty()) {
        error = "unknown Mega Drive demo variant '" + mapper + "' (none, genesis, sram)";
        return {};
    }
    if (size < kMinSize || size > kMaxSize || size % 2 != 0) {
        error = "a Mega Drive demo ROM has an even size from 1 KB to 32 MB";
        return {};
    }

    std::vector<std::uint8_t> image(size);
    DemoPattern::fill(image, 0, size, kSeed);
    // At reset the 68000 loads its stack pointer from address 0 and its program counter from
    // address 4.
    putBigEndian32(image, 0, kInitialStack);
    putBigEndian32(image, 4, static_cast<std::uint32_t>(kHeaderEnd));

    DemoPattern::putText(image, kSystemType, systemType, 16, ' ');
    DemoPattern::putText(image, kCopyright, "(C)RMHD 2026.DEC", 16, ' ');
    DemoPattern::putText(image, kDomesticTitle, DemoRoms::kTitle, kTitleWidth, ' ');
    DemoPattern::putText(image, kOverseasTitle, DemoRoms::kTitle, kTitleWidth, ' ');
    DemoPattern::putText(image, kSerial, "GM 00000000-00", 14, ' ');
    DemoPattern::putText(image, kDeviceSupport, "J", 16, ' ');
    putBigEndian32(image, kRomStart, 0);
    // The end address is inclusive: a 1 KB image stores 0x3FF.
    putBigEndian32(image, kRomEnd, static_cast<std::uint32_t>(size - 1));
    putBigEndian32(image, kRamStart, kWorkRamStart);
    putBigEndian32(image, kRamEnd, kWorkRamEnd);
    DemoPattern::putText(image, kExtraMemory, "", 12, ' ');
    // Has to follow the putText over the same 12 bytes, which would otherwise overwrite it. Two
    // letters, two flag bytes and two addresses fill the field exactly.
    if (sram) {
        image[kExtraMemory] = 'R';
        image[kExtraMemory + 1] = 'A';
        image[kExtraMemory + 2] = kBatterySramOddBytes;
        image[kExtraMemory + 3] = 0x20;
        putBigEndian32(image, kExtraMemory + 4, kSramStart);
        putBigEndian32(image, kExtraMemory + 8, kSramEnd);
    }
    DemoPattern::putText(image, kModem, "", 12, ' ');
    DemoPattern::putText(image, kMemo, "", 40, ' ');
    DemoPattern::putText(image, kRegion, "JUE", 16, ' ');

    const std::uint16_t sum = checksum(image);
    image[kChecksumOffset] = static_cast<std::uint8_t>(sum >> 8);
    image[kChecksumOffset + 1] = static_cast<std::uint8_t>(sum & 0xFF);
    return image;
}

}  // namespace emu
