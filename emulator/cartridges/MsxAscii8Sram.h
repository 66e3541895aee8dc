// ASCII's 8 KB mapper with 8 KB of battery SRAM: a bank value with the bit just above the
// ROM's page bits set shows the SRAM in that window instead of ROM; the SRAM takes writes in
// the 0x8000-0xBFFF windows only.
#pragma once

#include "emulator/cartridges/MsxBankedRom.h"

#include <array>
#include <cstdint>
#include <vector>

namespace emu {

class MsxAscii8Sram : public MsxBankedRom {
public:
    explicit MsxAscii8Sram(std::vector<std::uint8_t> rom);

    std::uint8_t read(std::uint16_t address) const override;
    void write(std::uint16_t address, std::uint8_t value) override;
    void reset() override;

private:
    std::uint8_t sramSelectBit_;
    std::array<bool, kMaxWindows> sramShown_{};
    std::array<std::uint8_t, 0x2000> sram_{};
};

}  // namespace emu
