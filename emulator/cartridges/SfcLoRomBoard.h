// LoROM board (PCB "A"): A15 and A23 do not reach the ROM, so every bank shows 32 KB and
// bank b offset 0x0000-0x7FFF repeats offset 0x8000-0xFFFF. With battery RAM, the MAD-1
// decoder answers with the RAM instead of the ROM in banks 0x70-0x7D and 0xF0-0xFF at
// offsets 0x0000-0x7FFF.
#pragma once

#include "emulator/cartridges/SfcBoard.h"

namespace emu {

class SfcLoRomBoard : public SfcBoard {
public:
    explicit SfcLoRomBoard(std::vector<std::uint8_t> rom, std::vector<std::uint8_t> ram = {});

    std::uint8_t read(std::uint32_t address) const override;
    void write(std::uint32_t address, std::uint8_t value) override;

protected:
    bool romStretch(std::uint32_t address, std::uint32_t& romAddress, std::uint32_t& bytes) const override;

private:
    static bool isRamWindow(std::uint32_t address);
    static std::uint32_t ramAddress(std::uint32_t address);
};

}  // namespace emu
