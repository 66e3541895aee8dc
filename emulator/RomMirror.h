// How a board with ROM chips of power-of-two sizes answers addresses beyond its ROM: the
// address lines above the chips are not connected, so the ROM repeats. A ROM whose size is
// not a power of two is taken as a row of power-of-two chips, largest first (3 MB = 2 MB +
// 1 MB): the upper chips repeat within the upper part of the space, as on real boards.
#pragma once

#include <cstddef>
#include <cstdint>

namespace emu {

class RomMirror {
public:
    // The smallest power of two not below `size` (1 for 0).
    static std::uint64_t powerOfTwoCeiling(std::uint64_t size);

    // The ROM offset that answers `address` (any value) on a board holding `romSize` bytes.
    // `romSize` must not be 0.
    static std::size_t offset(std::uint64_t address, std::uint64_t romSize);
};

}  // namespace emu
