#include "emulator/cartridges/SfcHiRomBoard.h"

#include <utility>

namespace emu {

SfcHiRomBoard::SfcHiRomBoard(std::vector<std::uint8_t> rom) : SfcBoard(std::move(rom)) {}

std::uint8_t SfcHiRomBoard::read(std::uint32_t address) const {
    return romAt(address & 0x3FFFFF);
}

}  // namespace emu
