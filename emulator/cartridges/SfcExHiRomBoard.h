// ExHiROM board: A0-A21 as on HiROM, and the ROM's A22 is A23 inverted. Banks 0xC0-0xFF
// and 0x80-0xBF show the image's first 4 MB, banks 0x40-0x7F and 0x00-0x3F the part from
// 4 MB on (repeating when it is shorter than 4 MB).
#pragma once

#include "emulator/cartridges/SfcHiRomBoard.h"

namespace emu {

class SfcExHiRomBoard : public SfcHiRomBoard {
public:
    using SfcHiRomBoard::SfcHiRomBoard;

protected:
    std::uint32_t romAddress(std::uint32_t address) const override;
};

}  // namespace emu
