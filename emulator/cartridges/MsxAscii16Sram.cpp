/*
 * Lays a 2 KB SRAM over the 16 KB bank switching of MsxBankedRom: a register write sets or clears
 * a flag for its window, and read() and write() test that flag before touching the SRAM.
 */
#include "emulator/cartridges/MsxAscii16Sram.h"

#include "emulator/cartridges/MsxBoards.h"

#include <utility>

namespace emu {

namespace {
constexpr std::uint8_t kSramSelect = 0x10;
constexpr std::size_t kWritableWindow = 2;  // 0x8000-0xBFFF
}  // namespace

MsxAscii16Sram::MsxAscii16Sram(std::vector<std::uint8_t> rom) : MsxBankedRom(std::move(rom), MsxBoards::kAscii16) {
    sram_.fill(0xFF);
    reset();
}

void MsxAscii16Sram::reset() {
    MsxBankedRom::reset();
    sramShown_.fill(false);
}

std::uint8_t MsxAscii16Sram::read(std::uint16_t address) const {
    if (sramShown_[windowOf(address)]) {
        return sram_[address & (sram_.size() - 1)];
    }
    return MsxBankedRom::read(address);
}

void MsxAscii16Sram::write(std::uint16_t address, std::uint8_t value) {
    if (const Register* r = registerAt(address)) {
        sramShown_[r->window] = (value & kSramSelect) != 0;
        // With the SRAM chosen, the ROM bank register keeps its old number, which stays hidden
        // until a value without bit 0x10 replaces it.
        if (!sramShown_[r->window]) {
            MsxBankedRom::write(address, value);
        }
        return;
    }
    const std::size_t window = windowOf(address);
    if (sramShown_[window] && window == kWritableWindow) {
        sram_[address & (sram_.size() - 1)] = value;
    }
}

}  // namespace emu
