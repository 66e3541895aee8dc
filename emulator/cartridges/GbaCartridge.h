// A Game Boy Advance cartridge's ROM as its bus delivers it: 24-bit halfword addresses
// (32 MB at most; higher address bits are not on the connector), a non-sequential access
// latching the address and sequential reads counting only the low 16 bits on (the upper
// 8 stay as the pins drove them), and past the ROM's end the open bus, where each
// halfword reads as the low 16 bits of its own address.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace emu {

class GbaCartridge {
public:
    static constexpr std::uint32_t kHalfwordAddressMask = 0xFFFFFF;
    static constexpr std::uint32_t kCounterMask = 0xFFFF;

    explicit GbaCartridge(std::vector<std::uint8_t> rom);

    // One halfword at a halfword address (masked to 24 bits).
    std::uint16_t readHalfword(std::uint32_t halfwordAddress) const;

    // A non-sequential access at `halfwordAddress`, then sequential reads: `count` bytes,
    // little-endian within each halfword, starting with byte `lane` (0 low, 1 high) of the
    // first halfword.
    void readBurst(std::uint32_t halfwordAddress, unsigned lane, std::uint8_t* destination, std::size_t count) const;

    const std::vector<std::uint8_t>& rom() const { return rom_; }

private:
    std::vector<std::uint8_t> rom_;
};

}  // namespace emu
