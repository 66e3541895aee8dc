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

void SfcExHiRomBoard::readRun(std::uint32_t address, std::uint8_t* destination, std::size_t count) const {
    copySpans(address, destination, count, kA22, &romAddress);
}

}  // namespace emu
