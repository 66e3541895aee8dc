// The Philips/Sony disk interface: a 16 KB ROM at 0x4000-0x7FFF and a WD2793 whose
// registers sit over the last eight bytes of every 16 KB page (0x3FF8, 0x7FF8, 0xBFF8,
// 0xFFF8), so the ROM's own last eight bytes never reach the bus. No drive is attached:
// the controller reports "not ready" and never raises INTRQ or DRQ.
#pragma once

#include "emulator/cartridges/MsxCartridge.h"

#include <cstdint>
#include <vector>

namespace emu {

class MsxDiskRom : public MsxCartridge {
public:
    static constexpr std::uint16_t kRegisterOffset = 0x3FF8;  // within each 16 KB page

    explicit MsxDiskRom(std::vector<std::uint8_t> rom);

    std::uint8_t read(std::uint16_t address) const override;
    void readRun(std::uint16_t address, std::uint8_t* destination, std::size_t count) const override;
    void write(std::uint16_t address, std::uint8_t value) override;
    void reset() override;

private:
    std::vector<std::uint8_t> rom_;
    std::uint8_t track_ = 0;
    std::uint8_t sector_ = 1;
    std::uint8_t data_ = 0;
    std::uint8_t side_ = 0;
    std::uint8_t drive_ = 0;
};

}  // namespace emu
