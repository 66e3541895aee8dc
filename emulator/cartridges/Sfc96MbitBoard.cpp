/*
 * Picks one of three 4 MB chips from A23 and A22 and reads it at the low 22 address bits: 0xC01234
 * gives ROM offset 0x001234.
 */
#include "emulator/cartridges/Sfc96MbitBoard.h"

#include <utility>

namespace emu {

namespace {
constexpr std::uint32_t kA23 = 0x800000;
constexpr std::uint32_t kA22 = 0x400000;
constexpr std::uint32_t kChipBytes = 0x400000;
}  // namespace

Sfc96MbitBoard::Sfc96MbitBoard(std::vector<std::uint8_t> rom) : SfcBoard(std::move(rom)) {}

std::uint8_t Sfc96MbitBoard::read(std::uint32_t address) const {
    std::uint32_t chip = 1;
    // With A23 low A22 is not consulted, so 0x000000 and 0x400000 both read offset 0x400000.
    if (address & kA23) {
        chip = (address & kA22) ? 0 : 2;
    }
    return romAt(chip * kChipBytes + (address & (kChipBytes - 1)));
}

}  // namespace emu
