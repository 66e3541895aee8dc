/*
 * Answers a write at whatever address by looking up a row of four pages from the value's low two
 * bits and selecting one page per 16 KB window.
 */
#include "emulator/cartridges/MsxCrossBlaim.h"

#include "emulator/cartridges/MsxBoards.h"

#include <array>
#include <utility>

namespace emu {

namespace {
constexpr int U = MsxBankedRom::kUnmapped;
// Pages at 0x0000, 0x4000, 0x8000, 0xC000 for value bits 0-1.
constexpr std::array<std::array<int, 4>, 4> kMapForValue = {{
    {1, 0, 1, 1},
    {1, 0, 1, 1},
    {U, 0, 2, U},
    {U, 0, 3, U},
}};
}  // namespace

MsxCrossBlaim::MsxCrossBlaim(std::vector<std::uint8_t> rom) : MsxBankedRom(std::move(rom), MsxBoards::kCrossBlaim) {}

void MsxCrossBlaim::write(std::uint16_t, std::uint8_t value) {
    const auto& map = kMapForValue[value & 0x03];
    // All four windows are set, so nothing of the previous map survives: 0x06 masks to 2 and gives
    // unmapped, 0, 2, unmapped.
    for (std::size_t window = 0; window < map.size(); ++window) {
        selectBank(window, map[window]);
    }
}

}  // namespace emu
