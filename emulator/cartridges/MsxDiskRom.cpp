/*
 * Models the disk interface as a handful of latches over a ROM: written register values read back,
 * but no command ever runs. read() and readRun() choose between registers, ROM and 0xFF along the
 * same borders, so a change to one has to be made in the other. write() touches only the latches.
 */
#include "emulator/cartridges/MsxDiskRom.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "emulator/RomMirror.h"

namespace emu {

namespace {
constexpr std::uint16_t kPageMask = 0x3FFF;
constexpr std::uint16_t kRomFirst = 0x4000;
constexpr std::uint16_t kRomEnd = 0x8000;
constexpr std::uint8_t kStatusNotReady = 0x80;
constexpr std::uint8_t kDiskNotChanged = 0x04;
constexpr std::uint8_t kNoIntrqNoDrq = 0xC0;

enum Register : std::uint16_t {
    kStatusCommand = 0x3FF8,
    kTrack = 0x3FF9,
    kSector = 0x3FFA,
    kData = 0x3FFB,
    kSide = 0x3FFC,
    kDrive = 0x3FFD,
    kUnused = 0x3FFE,
    kRequests = 0x3FFF,
};
}  // namespace

MsxDiskRom::MsxDiskRom(std::vector<std::uint8_t> rom) : rom_(std::move(rom)) {
    reset();
}

void MsxDiskRom::reset() {
    track_ = 0;
    sector_ = 1;
    data_ = 0;
    side_ = 0;
    drive_ = 0;
}

std::uint8_t MsxDiskRom::read(std::uint16_t address) const {
    // The registers are matched on the offset within the page before the ROM is considered, so
    // 0x7FF9 masks to 0x3FF9 and gives the track, not a ROM byte.
    switch (address & kPageMask) {
        case kStatusCommand:
            return kStatusNotReady;
        case kTrack:
            return track_;
        case kSector:
            return sector_;
        case kData:
            return data_;
        case kSide:
            // Bits 1-7 read as 1: side 0 gives 0xFE and side 1 gives 0xFF.
            return static_cast<std::uint8_t>(0xFE | side_);
        case kDrive:
            // Bit 2 reads as 1 whatever was written, so 0x01 comes back as 0x05.
            return static_cast<std::uint8_t>((drive_ & ~kDiskNotChanged) | kDiskNotChanged);
        case kUnused:
            return 0xFF;
        case kRequests:
            return kNoIntrqNoDrq;
        default:
            break;
    }
    if (address >= kRomFirst && address < kRomEnd) {
        // A ROM shorter than 16 KB repeats over the page. It must not be empty, as its size is the
        // divisor.
        return rom_[(address - kRomFirst) % rom_.size()];
    }
    return 0xFF;
}

void MsxDiskRom::readRun(std::uint16_t address, std::uint8_t* destination, std::size_t count) const {
    // Held wider than 16 bits because a run may end at 0x10000, which would wrap to 0 in an
    // address.
    std::size_t at = address;
    const std::size_t end = at + count;
    while (at < end) {
        // Up to the controller's registers at the end of the page, then the registers.
        const std::size_t page = at & ~std::size_t{kPageMask};
        // A run of 16 bytes from 0x7FF0 has its border at 0x7FF8: the first pass copies 8 ROM
        // bytes from offset 0x3FF0, the second reads 8 registers one by one.
        const std::size_t registers = page + kRegisterOffset;
        std::uint8_t* out = destination + (at - address);
        if (at >= registers) {
            const std::size_t stop = std::min(end, page + kPageMask + 1);
            for (; at < stop; ++at, ++out) {
                *out = read(static_cast<std::uint16_t>(at));
            }
            continue;
        }
        const std::size_t stop = std::min(end, registers);
        if (at >= kRomFirst && at < kRomEnd) {
            RomMirror::copyRepeating(rom_.data(), rom_.size(), at - kRomFirst, out, stop - at);
        } else {
            std::memset(out, 0xFF, stop - at);
        }
        at = stop;
    }
}

void MsxDiskRom::write(std::uint16_t address, std::uint8_t value) {
    switch (address & kPageMask) {
        case kTrack:
            track_ = value;
            break;
        case kSector:
            sector_ = value;
            break;
        case kData:
            data_ = value;
            break;
        case kSide:
            // Only bit 0 is kept, which lets read() add the upper bits with a plain OR.
            side_ = value & 0x01;
            break;
        case kDrive:
            drive_ = value;
            break;
        default:
            // Commands need a drive; without one the controller stays "not ready".
            break;
    }
}

}  // namespace emu
