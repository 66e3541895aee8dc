/*
 * Maps addresses of mirrored memory to offsets in the bytes behind it, keeping no state between
 * calls. The chip-by-chip lookup in run is the core: offset needs only its position and masks
 * directly for power-of-two sizes, while copy uses its length to move whole stretches at once. The
 * plain modulo wrap of copyRepeating does not go through it.
 */
#include "emulator/RomMirror.h"

#include <algorithm>
#include <cstring>

namespace emu {

namespace {

constexpr bool isPowerOfTwo(std::uint64_t size) {
    return (size & (size - 1)) == 0;
}

}  // namespace

std::uint64_t RomMirror::powerOfTwoCeiling(std::uint64_t size) {
    // __builtin_clzll is undefined for 0, which size - 1 would be for a size of 1.
    if (size <= 1) {
        return 1;
    }
    return std::uint64_t{1} << (64 - __builtin_clzll(size - 1));
}

std::size_t RomMirror::offset(std::uint64_t address, std::uint64_t romSize) {
    if (isPowerOfTwo(romSize)) {
        return static_cast<std::size_t>(address & (romSize - 1));
    }
    return run(address, romSize).offset;
}

RomMirror::Run RomMirror::run(std::uint64_t address, std::uint64_t romSize) {
    std::uint64_t base = 0;
    std::uint64_t remaining = romSize;
    for (;;) {
        const std::uint64_t space = powerOfTwoCeiling(remaining);
        // Wraps within the current space. With 3 MB, address 0x380000 lies past the 2 MB lower
        // chip, leaving 0x180000 with base 0x200000; the next pass wraps that to 0x80000 in the 1
        // MB chip, giving offset 0x280000.
        address &= space - 1;
        if (space == remaining) {
            return {static_cast<std::size_t>(base + address), space - address};
        }
        // The lower chip is the larger one: half the space. Past it, the rest of the ROM
        // repeats through the upper half.
        const std::uint64_t lowerChip = space / 2;
        if (address < lowerChip) {
            return {static_cast<std::size_t>(base + address), lowerChip - address};
        }
        address -= lowerChip;
        base += lowerChip;
        remaining -= lowerChip;
    }
}

void RomMirror::copy(const std::uint8_t* rom, std::uint64_t romSize, std::uint64_t address, std::uint8_t* destination,
                     std::size_t count) {
    while (count > 0) {
        const Run piece = run(address, romSize);
        const std::size_t bytes = static_cast<std::size_t>(std::min<std::uint64_t>(count, piece.length));
        std::memcpy(destination, rom + piece.offset, bytes);
        destination += bytes;
        count -= bytes;
        address += bytes;
    }
}

void RomMirror::copyRepeating(const std::uint8_t* memory, std::size_t size, std::uint64_t start,
                              std::uint8_t* destination, std::size_t count) {
    std::size_t at = static_cast<std::size_t>(start % size);
    while (count > 0) {
        const std::size_t bytes = std::min(count, size - at);
        std::memcpy(destination, memory + at, bytes);
        destination += bytes;
        count -= bytes;
        // Only the first piece can start mid-memory.
        at = 0;
    }
}

}  // namespace emu
