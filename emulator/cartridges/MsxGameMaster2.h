// Konami's Game Master 2: 8 KB banks at 0x6000, 0x8000 and 0xA000 (0x4000-0x5FFF is page 0),
// switched by writes to the first 4 KB of each window. Value bits 0-3 pick the page; bit 4
// shows the 8 KB SRAM instead, bit 5 which of its 4 KB halves (repeated over the window).
// The SRAM takes writes only at 0xB000-0xBFFF while it is shown in the 0xA000 window.
#pragma once

#include "emulator/cartridges/MsxBankedRom.h"

#include <array>
#include <cstdint>
#include <vector>

namespace emu {

class MsxGameMaster2 : public MsxBankedRom {
public:
    explicit MsxGameMaster2(std::vector<std::uint8_t> rom);

    std::uint8_t read(std::uint16_t address) const override;
    void readRun(std::uint16_t address, std::uint8_t* destination, std::size_t count) const override;
    void write(std::uint16_t address, std::uint8_t value) override;
    void reset() override;

private:
    std::array<int, kMaxWindows> sramHalf_{};  // -1: ROM shown
    std::array<std::uint8_t, 0x2000> sram_{};
};

}  // namespace emu
