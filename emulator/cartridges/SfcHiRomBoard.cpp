/*
 * Serves ROM at every bus address through romAddress(), which a subclass can override to change
 * read() and romStretch() together.
 */
#include "emulator/cartridges/SfcHiRomBoard.h"

#include <utility>

namespace emu {

SfcHiRomBoard::SfcHiRomBoard(std::vector<std::uint8_t> rom) : SfcBoard(std::move(rom)) {}

std::uint32_t SfcHiRomBoard::romAddress(std::uint32_t address) const {
    return address & (kA22 - 1);
}

std::uint8_t SfcHiRomBoard::read(std::uint32_t address) const {
    return romAt(romAddress(address));
}

bool SfcHiRomBoard::romStretch(std::uint32_t address, std::uint32_t& rom, std::uint32_t& bytes) const {
    rom = romAddress(address);
    // A stretch may cross banks, but the mapping is continuous only within an aligned 4 MB.
    bytes = toSpanEnd(address, kA22);
    return true;
}

}  // namespace emu
