// Cx4 board (chipset 0xF3, sub-type 0x10). ROM LoROM-style at 0x8000-0xFFFF of banks
// 0x00-0x3F/0x80-0xBF; the Cx4's data RAM at 0x6000-0x6BFF and its I/O at 0x7F40-0x7FAF of
// those banks, battery RAM (if any) at 0x0000-0x7FFF of banks 0x70-0x77. 0x7F52, the ROM
// configuration register, keeps bit 0 (1 = one ROM chip, the power-on value) and changes
// nothing the bus shows. Nothing else answers.
#pragma once

#include "emulator/cartridges/SfcBoard.h"

#include <array>

namespace emu {

class SfcCx4Board : public SfcBoard {
public:
    explicit SfcCx4Board(std::vector<std::uint8_t> rom, std::vector<std::uint8_t> ram = {});

    std::uint8_t read(std::uint32_t address) const override;
    void write(std::uint32_t address, std::uint8_t value) override;

    std::uint8_t romConfiguration() const { return io_[kRomConfiguration - kIoFirst]; }

    static constexpr std::uint32_t kIoFirst = 0x7F40;
    static constexpr std::uint32_t kIoLast = 0x7FAF;
    static constexpr std::uint32_t kRomConfiguration = 0x7F52;

protected:
    bool romStretch(std::uint32_t address, std::uint32_t& romAddress, std::uint32_t& bytes) const override;

private:
    std::array<std::uint8_t, 0xC00> dataRam_{};
    std::array<std::uint8_t, kIoLast - kIoFirst + 1> io_{};
};

}  // namespace emu
