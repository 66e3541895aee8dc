// HiROM board (PCB "J"): A0-A21 reach the ROM, A22 and A23 do not, so banks 0x00-0x3F,
// 0x40-0x7F, 0x80-0xBF and 0xC0-0xFF all show the same 4 MB, 64 KB per bank.
#pragma once

#include "emulator/cartridges/SfcBoard.h"

namespace emu {

class SfcHiRomBoard : public SfcBoard {
public:
    explicit SfcHiRomBoard(std::vector<std::uint8_t> rom);

    std::uint8_t read(std::uint32_t address) const override;

protected:
    bool romStretch(std::uint32_t address, std::uint32_t& romAddress, std::uint32_t& bytes) const override;
    // The ROM address a cartridge address reaches; the same for the 4 MB from any multiple
    // of 4 MB on.
    virtual std::uint32_t romAddress(std::uint32_t address) const;
};

}  // namespace emu
