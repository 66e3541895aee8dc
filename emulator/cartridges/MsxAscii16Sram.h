// ASCII's 16 KB mapper with 2 KB of battery SRAM: bank value 0x10 shows the SRAM, repeated
// over the whole 16 KB window; it is read-only at 0x4000-0x7FFF and read/write at 0x8000-0xBFFF.
#pragma once

#include "emulator/cartridges/MsxBankedRom.h"

#include <array>
#include <cstdint>
#include <vector>

namespace emu {

class MsxAscii16Sram : public MsxBankedRom {
public:
    explicit MsxAscii16Sram(std::vector<std::uint8_t> rom);

    std::uint8_t read(std::uint16_t address) const override;
    void write(std::uint16_t address, std::uint8_t value) override;
    void reset() override;

private:
    std::array<bool, kMaxWindows> sramShown_{};
    std::array<std::uint8_t, 0x800> sram_{};
};

}  // namespace emu
