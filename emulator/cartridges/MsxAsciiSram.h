// ASCII's mappers with battery SRAM. A bank value with the SRAM select bit set shows the
// SRAM in that window instead of ROM, repeated over the window; the SRAM takes writes in
// the 0x8000-0xBFFF windows only and is read-only elsewhere.
//  - 8 KB mapper, 8 KB of SRAM: the select bit is the one just above the ROM's page bits;
//  - 16 KB mapper, 2 KB of SRAM: the select bit is 0x10.
#pragma once

#include "emulator/cartridges/MsxBankedRom.h"

#include <array>
#include <cstdint>
#include <vector>

namespace emu {

class MsxAsciiSram : public MsxBankedRom {
public:
    // `selectBit` 0: the bit just above the ROM's page bits.
    MsxAsciiSram(std::vector<std::uint8_t> rom, const Layout& layout, std::size_t sramBytes, std::uint8_t selectBit);

    std::uint8_t read(std::uint16_t address) const override;
    void readRun(std::uint16_t address, std::uint8_t* destination, std::size_t count) const override;
    void write(std::uint16_t address, std::uint8_t value) override;
    void reset() override;

private:
    std::uint8_t sramSelectBit_;
    std::array<bool, kMaxWindows> sramShown_{};
    std::vector<std::uint8_t> sram_;
};

}  // namespace emu
