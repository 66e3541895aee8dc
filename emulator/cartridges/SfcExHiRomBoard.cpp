#include "emulator/cartridges/SfcExHiRomBoard.h"

#include <utility>

namespace emu {

SfcExHiRomBoard::SfcExHiRomBoard(std::vector<std::uint8_t> rom) : SfcBoard(std::move(rom)) {}

std::uint32_t SfcExHiRomBoard::romAddress(std::uint32_t address) {
    const std::uint32_t romA22 = (address & kA23) ? 0 : kA22;
    return romA22 | (address & (kA22 - 1));
}

std::uint8_t SfcExHiRomBoard::read(std::uint32_t address) const {
    return romAt(romAddress(address));
}

bool SfcExHiRomBoard::romStretch(std::uint32_t address, std::uint32_t& rom, std::uint32_t& bytes) const {
    rom = romAddress(address);
    bytes = toSpanEnd(address, kA22);
    return true;
}

}  // namespace emu
