// Super FX (GSU) board. The GSU sits between the bus and the ROM: ROM LoROM-style at
// 0x8000-0xFFFF of banks 0x00-0x3F/0x80-0xBF and linear, 64 KB per bank, in banks
// 0x40-0x5F/0xC0-0xDF; the GSU RAM in banks 0x70-0x71, its first 8 KB also at
// 0x6000-0x7FFF of banks 0x00-0x3F. Nothing else answers (the GSU registers at
// 0x3000-0x34FF are not modelled and read as open bus).
#pragma once

#include "emulator/cartridges/SfcBoard.h"

namespace emu {

class SfcSuperFxBoard : public SfcBoard {
public:
    explicit SfcSuperFxBoard(std::vector<std::uint8_t> rom, std::vector<std::uint8_t> ram);

    std::uint8_t read(std::uint32_t address) const override;
    void write(std::uint32_t address, std::uint8_t value) override;

protected:
    bool romStretch(std::uint32_t address, std::uint32_t& romAddress, std::uint32_t& bytes) const override;

private:
    // The RAM address for `address`, or -1 when no RAM answers there.
    static long ramAddress(std::uint32_t address);
};

}  // namespace emu
