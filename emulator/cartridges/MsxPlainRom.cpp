/*
 * Maps a fixed ROM image into the slot in one of two ways: confined to its own pages with 0xFF
 * around it, or repeated over the whole slot. read() works out one byte and readRun() the same
 * result for a run, so their address arithmetic has to agree. There is no state beyond the
 * constructor's arguments, and the ROM must not be empty because its size is used as a divisor.
 */
#include "emulator/cartridges/MsxPlainRom.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "emulator/RomMirror.h"

namespace emu {

namespace {
constexpr std::size_t k8K = 0x2000;
constexpr std::uint32_t kSlotSize = 0x10000;
}  // namespace

MsxPlainRom::MsxPlainRom(std::vector<std::uint8_t> rom, std::uint16_t base, Decode decode)
    : rom_(std::move(rom)), base_(base), decode_(decode) {}

std::uint16_t MsxPlainRom::usualBase(std::size_t size) {
    return size > 0x8000 ? 0x0000 : 0x4000;
}

bool MsxPlainRom::validPlacement(std::size_t size, std::uint32_t base) {
    const bool knownSize = size == 0x2000 || size == 0x4000 || size == 0x8000 || size == 0xC000 || size == 0x10000;
    // The 32-bit base keeps the sum from wrapping. 48 KB at 0x4000 ends exactly at 0x10000 and
    // passes; 32 KB at 0xC000 would end at 0x14000 and fails.
    return knownSize && base % 0x4000 == 0 && base + size <= kSlotSize;
}

std::uint8_t MsxPlainRom::read(std::uint16_t address) const {
    const std::size_t size = rom_.size();
    if (decode_ == Decode::Mirrored) {
        // Repeated in steps of its size from its base, in both directions.
        const long offset = (static_cast<long>(address) - base_) % static_cast<long>(size);
        // The remainder of a negative number is negative or zero in C++, hence the correction:
        // with 32 KB at 0x4000, address 0x0000 gives -0x4000, which becomes offset 0x4000.
        return rom_[static_cast<std::size_t>(offset < 0 ? offset + static_cast<long>(size) : offset)];
    }
    // An 8 KB chip has no A13, so its 16 KB page shows it twice.
    const std::size_t decoded = size == k8K ? 0x4000 : size;
    if (address < base_ || address >= base_ + decoded) {
        return 0xFF;
    }
    return rom_[(address - base_) % size];
}

void MsxPlainRom::readRun(std::uint16_t address, std::uint8_t* destination, std::size_t count) const {
    const std::size_t size = rom_.size();
    if (decode_ == Decode::Mirrored) {
        const long offset = (static_cast<long>(address) - base_) % static_cast<long>(size);
        const auto start = static_cast<std::size_t>(offset < 0 ? offset + static_cast<long>(size) : offset);
        RomMirror::copyRepeating(rom_.data(), size, start, destination, count);
        return;
    }
    const std::size_t decoded = size == k8K ? 0x4000 : size;
    const std::size_t from = address;
    const std::size_t to = from + count;
    // Both borders are clamped into the run, so the three parts below add up to count. With 16 KB
    // at 0x4000, 0x20 bytes from 0x3FF0 give 0x10 bytes of 0xFF, 0x10 of ROM and an empty tail; a
    // run wholly outside the ROM leaves the middle part empty.
    const std::size_t romFirst = std::min(to, std::max<std::size_t>(from, base_));
    const std::size_t romEnd = std::max(romFirst, std::min(to, base_ + decoded));
    std::memset(destination, 0xFF, romFirst - from);
    if (romEnd > romFirst) {
        RomMirror::copyRepeating(rom_.data(), size, romFirst - base_, destination + (romFirst - from),
                                 romEnd - romFirst);
    }
    std::memset(destination + (romEnd - from), 0xFF, to - romEnd);
}

}  // namespace emu
