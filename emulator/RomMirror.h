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
    // A stretch of addresses that reads consecutive ROM bytes: `length` addresses from the
    // one asked for answer ROM bytes `offset`, `offset` + 1, ... (never 0).
    struct Run {
        std::size_t offset;
        std::uint64_t length;
    };

    // The smallest power of two not below `size` (1 for 0), for sizes up to 2^63.
    static std::uint64_t powerOfTwoCeiling(std::uint64_t size);

    // The ROM offset that answers `address` (any value) on a board holding `romSize` bytes.
    // `romSize` must not be 0.
    static std::size_t offset(std::uint64_t address, std::uint64_t romSize);

    // The ROM offset that answers `address` and how many addresses from it on answer the
    // ROM bytes that follow it, up to the end of the chip (or its repeat) holding it.
    // `romSize` must not be 0.
    static Run run(std::uint64_t address, std::uint64_t romSize);

    // `count` bytes as the board shows them from `address` on (each byte at
    // offset(address + i)). `romSize` must not be 0.
    static void copy(const std::uint8_t* rom, std::uint64_t romSize, std::uint64_t address, std::uint8_t* destination,
                     std::size_t count);

    // `count` bytes of memory whose address wraps modulo its `size` (any size but 0): byte i
    // is `memory[(start + i) % size]`.
    static void copyRepeating(const std::uint8_t* memory, std::size_t size, std::uint64_t start,
                              std::uint8_t* destination, std::size_t count);
};

}  // namespace emu
