// Panasonic's FM-PAC: 64 KB of ROM in four 16 KB banks at 0x4000-0x7FFF, bank register
// 0x7FF7 (bits 0-1), the YM2413 at 0x7FF4/0x7FF5 and its enable at 0x7FF6. 0x7FF6 and 0x7FF7
// read back the registers, not ROM, so no read of the window can show those two ROM bytes.
// 0x4D at 0x5FFE and 0x69 at 0x5FFF put 8 KB of SRAM at 0x4000-0x5FFD.
#pragma once

#include "emulator/cartridges/MsxBankedRom.h"

#include <array>
#include <cstdint>
#include <vector>

namespace emu {

class MsxFmPac : public MsxBankedRom {
public:
    static constexpr std::uint16_t kEnableRegister = 0x7FF6;
    static constexpr std::uint16_t kBankRegister = 0x7FF7;

    explicit MsxFmPac(std::vector<std::uint8_t> rom);

    std::uint8_t read(std::uint16_t address) const override;
    void readRun(std::uint16_t address, std::uint8_t* destination, std::size_t count) const override;
    void write(std::uint16_t address, std::uint8_t value) override;
    void reset() override;

private:
    bool sramShown() const;

    std::uint8_t enable_ = 0;
    std::uint8_t unlock0_ = 0;
    std::uint8_t unlock1_ = 0;
    std::array<std::uint8_t, 0x1FFE> sram_{};
};

}  // namespace emu
