// How the GB dump reaches each 16 KB bank of the ROM: the cartridge writes to send before
// the read, the data-window offset to read, and the writes that put the controller back
// afterwards. The choice is a table of routes keyed by the MBC value and the bank number.
//
// MBC2 takes its bank at 0x2100: it decodes its registers on address bit 8, and a write to
// 0x2000 would reach its RAM-enable latch. MBC1 turns a low bank register of 0 into 1, so
// banks 0x20, 0x40 and 0x60 are read at 0x0000-0x3FFF in banking mode 1 instead, and the
// controller is put back into mode 0 after the read. A 1 MB MBC1 multicart (MBC1M) drives
// bank bits 4-5 from the upper register; HuC1 takes 6 bank bits at 0x2000.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

class GbBankReader {
public:
    static constexpr std::uint32_t kBankSize = 16384;

    struct Write {
        std::uint16_t address;
        std::uint8_t value;
    };

    struct Step {
        std::array<Write, 3> before{};
        std::size_t beforeCount = 0;
        std::uint32_t windowOffset = 0;
        std::array<Write, 1> after{};
        std::size_t afterCount = 0;
    };

    // The step for the 16 KB at ROM offset `romOffset` (a multiple of 16 KB) with the MBC
    // value `mapper`; values other than 0-3, 5 and 6 take the MBC5 route.
    static Step step(int mapper, std::uint32_t romOffset);
};
