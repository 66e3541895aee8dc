// A 96 Mbit (12 MB) board, ExHiROM extended by a third 4 MB chip: banks 0xC0-0xFF show
// ROM 0-4 MB, banks 0x40-0x7F (and 0x00-0x3F) ROM 4-8 MB as on ExHiROM, and banks
// 0x80-0xBF ROM 8-12 MB. The internal header sits where ExHiROM has it, at 0x40FFC0.
#pragma once

#include "emulator/cartridges/SfcBoard.h"

namespace emu {

class Sfc96MbitBoard : public SfcBoard {
public:
    explicit Sfc96MbitBoard(std::vector<std::uint8_t> rom);

    std::uint8_t read(std::uint32_t address) const override;

    static constexpr std::uint32_t kRomBytes = 0xC00000;
};

}  // namespace emu
