#include "emulator/RomMirror.h"

namespace emu {

std::uint64_t RomMirror::powerOfTwoCeiling(std::uint64_t size) {
    std::uint64_t power = 1;
    while (power < size) {
        power <<= 1;
    }
    return power;
}

std::size_t RomMirror::offset(std::uint64_t address, std::uint64_t romSize) {
    std::uint64_t base = 0;
    std::uint64_t remaining = romSize;
    address &= powerOfTwoCeiling(remaining) - 1;
    for (;;) {
        const std::uint64_t space = powerOfTwoCeiling(remaining);
        if (space == remaining) {
            return static_cast<std::size_t>(base + (address & (space - 1)));
        }
        const std::uint64_t lowerChip = space / 2;
        if (address < lowerChip) {
            return static_cast<std::size_t>(base + address);
        }
        address -= lowerChip;
        base += lowerChip;
        remaining -= lowerChip;
        address &= powerOfTwoCeiling(remaining) - 1;
    }
}

}  // namespace emu
