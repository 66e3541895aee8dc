/*
 * Lays 8 KB of SRAM over the 8 KB bank switching of MsxBankedRom: each register write picks SRAM
 * or ROM for its window, and a flag per window carries that choice to later read() and write()
 * calls.
 */
#include "emulator/cartridges/MsxAscii8Sram.h"

#include "emulator/cartridges/MsxBoards.h"

#include <utility>

namespace emu {

namespace {
constexpr std::size_t kFirstWritableWindow = 4;  // 0x8000
constexpr std::size_t kLastWritableWindow = 5;   // 0xA000
}  // namespace

// The base must be built first, since bankCount() reads its ROM: 128 KB is 16 banks, numbers
// 0x00-0x0F, so the select bit is 0x10.
MsxAscii8Sram::MsxAscii8Sram(std::vector<std::uint8_t> rom)
    : MsxBankedRom(std::move(rom), MsxBoards::kAscii8), sramSelectBit_(static_cast<std::uint8_t>(bankCount())) {
    sram_.fill(0xFF);
    reset();
}

void MsxAscii8Sram::reset() {
    MsxBankedRom::reset();
    sramShown_.fill(false);
}

std::uint8_t MsxAscii8Sram::read(std::uint16_t address) const {
    if (sramShown_[windowOf(address)]) {
        return sram_[address & 0x1FFF];
    }
    return MsxBankedRom::read(address);
}

void MsxAscii8Sram::write(std::uint16_t address, std::uint8_t value) {
    if (const Register* r = registerAt(address)) {
        sramShown_[r->window] = (value & sramSelectBit_) != 0;
        if (!sramShown_[r->window]) {
            MsxBankedRom::write(address, value);
        }
        return;
    }
    const std::size_t window = windowOf(address);
    if (sramShown_[window] && window >= kFirstWritableWindow && window <= kLastWritableWindow) {
        sram_[address & 0x1FFF] = value;
    }
}

}  // namespace emu
