#include "emulator/cartridges/SfcExHiRomBoard.h"

#include <utility>

namespace emu {

SfcExHiRomBoard::SfcExHiRomBoard(std::vector<std::uint8_t> rom) : SfcBoard(std::move(rom)) {}

std::uint8_t SfcExHiRomBoard::read(std::uint32_t address) const {
    const std::uint32_t romA22 = (address & kA23) ? 0 : kA22;
    return romAt(romA22 | (address & 0x3FFFFF));
}

}  // namespace emu
