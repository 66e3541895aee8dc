/*
 * Finds the internal header of a ROM image by trying the place each layout puts it and scoring
 * what is there. locate() reads the fields, weighs the checksum pair and the map mode, and sums
 * the image only for a candidate that passes both. The best candidate is returned, or nothing when
 * none passes.
 */
#include "emulator/cartridges/SfcRomHeader.h"

#include "emulator/RomMirror.h"

#include <array>

namespace emu {

namespace {

constexpr std::array<SfcRomHeader::Layout, 3> kLayouts{
    {SfcRomHeader::Layout::LoRom, SfcRomHeader::Layout::HiRom, SfcRomHeader::Layout::ExHiRom}};

bool mapModeFits(SfcRomHeader::Layout layout, std::uint8_t mapMode) {
    if ((mapMode & 0xE0) != 0x20) {
        return false;
    }
    // Bit 4 is left out of both tests, so 0x20 and 0x30 both fit LoROM.
    const std::uint8_t map = mapMode & 0x0F;
    switch (layout) {
        case SfcRomHeader::Layout::LoRom:
            return map == 0x0 || map == 0x2 || map == 0x3;
        case SfcRomHeader::Layout::HiRom:
            return map == 0x1 || map == 0xA;
        case SfcRomHeader::Layout::ExHiRom:
            return map == 0x5;
    }
    return false;
}

std::uint16_t read16(const std::vector<std::uint8_t>& image, std::size_t at) {
    return static_cast<std::uint16_t>(image[at] | (image[at + 1] << 8));
}

}  // namespace

std::size_t SfcRomHeader::ramBytesForCode(std::uint8_t code) {
    constexpr std::uint8_t kLargestCode = 10;
    if (code == 0 || code > kLargestCode) {
        return 0;
    }
    // Code 3 gives 8 KB and code 10, the largest accepted, 1 MB.
    return std::size_t{1024} << code;
}

std::uint16_t SfcRomHeader::computeChecksum(const std::vector<std::uint8_t>& image) {
    if (image.empty()) {
        return 0;
    }
    std::uint32_t sum = 0;
    for (std::uint8_t byte : image) {
        sum += byte;
    }
    // Inside the ROM every address answers with its own byte; only the space above it repeats.
    const std::uint64_t span = RomMirror::powerOfTwoCeiling(image.size());
    // For a 3 MB image this adds the 1 MB of repeats at 0x300000-0x3FFFFF, so the sum covers the
    // full 4 MB space.
    for (std::uint64_t address = image.size(); address < span; ++address) {
        sum += image[RomMirror::offset(address, image.size())];
    }
    // Only the low 16 bits count, so a 32-bit overflow of the sum would not change the result.
    return static_cast<std::uint16_t>(sum);
}

std::optional<SfcRomHeader> SfcRomHeader::locate(const std::vector<std::uint8_t>& image) {
    std::optional<SfcRomHeader> best;
    int bestScore = 0;
    // The sum does not depend on the layout, so it is computed at most once, and not at all if no
    // candidate needs it.
    std::optional<std::uint16_t> sum;
    for (Layout layout : kLayouts) {
        const std::size_t at = titleOffset(layout);
        // An image too short for this layout's header is skipped before any field is read.
        if (at + 0x20 > image.size()) {
            continue;
        }
        SfcRomHeader header;
        header.layout = layout;
        header.mapMode = image[at + kMapMode];
        header.chipType = image[at + kChipType];
        header.romSizeCode = image[at + kRomSizeCode];
        header.ramSizeCode = image[at + kRamSizeCode];
        header.developerId = image[at + kDeveloperId];
        header.expansionRamCode = image[at - kExpansionRamCodeBefore];
        header.chipSubType = image[at - kChipSubTypeBefore];
        header.complement = read16(image, at + kComplement);
        header.checksum = read16(image, at + kChecksum);

        int score = 0;
        // A checksum and its complement differ in all 16 bits: 0x1234 pairs with 0xEDCB.
        if ((header.checksum ^ header.complement) == 0xFFFF) {
            score += 2;
        }
        if (mapModeFits(layout, header.mapMode)) {
            score += 1;
        }
        if (score == 3) {
            if (!sum) {
                sum = computeChecksum(image);
            }
            if (*sum == header.checksum) {
                score += 4;
            }
        }
        // 3 takes both the pair and the map mode; a matching sum makes it 7. On a tie the earlier
        // layout in kLayouts stays.
        if (score >= 3 && score > bestScore) {
            best = header;
            bestScore = score;
        }
    }
    return best;
}

}  // namespace emu
