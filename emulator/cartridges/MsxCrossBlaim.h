// The Cross Blaim board: 64 KB in 16 KB pages. A write anywhere in the slot sets the map
// from its value's bits 0-1: 0 or 1 show page 1 at 0x0000, 0x8000 and 0xC000; 2 and 3 show
// page 2 or 3 at 0x8000 and nothing at 0x0000 and 0xC000. 0x4000-0x7FFF always shows page 0.
#pragma once

#include "emulator/cartridges/MsxBankedRom.h"

#include <cstdint>
#include <vector>

namespace emu {

class MsxCrossBlaim : public MsxBankedRom {
public:
    explicit MsxCrossBlaim(std::vector<std::uint8_t> rom);

    void write(std::uint16_t address, std::uint8_t value) override;
};

}  // namespace emu
