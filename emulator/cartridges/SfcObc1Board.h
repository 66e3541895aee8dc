// OBC1 board (chipset 0x25). ROM LoROM-style at 0x8000-0xFFFF of banks 0x00-0x3F/0x80-0xBF;
// the 8 KB battery RAM at 0x6000-0x7FFF of those banks, its last bytes 0x7FF0-0x7FF6 being
// the OBC1's registers, which keep their values in that RAM. Nothing else answers.
#pragma once

#include "emulator/cartridges/SfcBoard.h"

namespace emu {

class SfcObc1Board : public SfcBoard {
public:
    explicit SfcObc1Board(std::vector<std::uint8_t> rom, std::vector<std::uint8_t> ram);

    std::uint8_t read(std::uint32_t address) const override;
    void write(std::uint32_t address, std::uint8_t value) override;

protected:
    bool romStretch(std::uint32_t address, std::uint32_t& romAddress, std::uint32_t& bytes) const override;

private:
    static bool isRam(std::uint32_t address);
};

}  // namespace emu
