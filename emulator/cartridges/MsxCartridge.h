// An MSX cartridge as its slot sees it: the 64 KB address space of the slot, read and written
// byte by byte, and the /RESET line. Each board (plain ROM, every mapper) derives from it.
#pragma once

#include <cstdint>

namespace emu {

class MsxCartridge {
public:
    virtual ~MsxCartridge() = default;

    // A memory read cycle at `address` of the slot; 0xFF where the board drives nothing.
    virtual std::uint8_t read(std::uint16_t address) const = 0;

    // A memory write cycle at `address` of the slot: ROM ignores it, mapper registers,
    // sound chips and SRAM take it.
    virtual void write(std::uint16_t address, std::uint8_t value) = 0;

    // /RESET: every register back to its power-on state (SRAM keeps its content).
    virtual void reset() = 0;
};

}  // namespace emu
