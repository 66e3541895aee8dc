/*
 * Maps bus addresses for the inherited read() and romStretch(): 0x40:0000 becomes 0x400000,
 * 0xC0:0000 becomes 0.
 */
#include "emulator/cartridges/SfcExHiRomBoard.h"

namespace emu {

std::uint32_t SfcExHiRomBoard::romAddress(std::uint32_t address) const {
    const std::uint32_t romA22 = (address & kA23) ? 0 : kA22;
    return romA22 | (address & (kA22 - 1));
}

}  // namespace emu
