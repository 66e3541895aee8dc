/*
 * Keeps, next to the ROM banks of the base class, a note for each window of which SRAM half covers
 * it, or -1 for ROM. Register writes change that note or the ROM bank, and both read paths consult
 * it before falling back to the base.
 */
#include "emulator/cartridges/MsxGameMaster2.h"

#include "emulator/cartridges/MsxBoards.h"

#include <utility>

#include "emulator/RomMirror.h"

namespace emu {

namespace {
constexpr std::uint8_t kSramSelect = 0x10;
constexpr std::uint8_t kSramHalf = 0x20;
constexpr std::size_t kHalfSize = 0x1000;
constexpr std::size_t kSramWindow = 5;  // 0xA000
constexpr std::uint16_t kSramWriteFirst = 0xB000;
constexpr std::uint16_t kSramWriteEnd = 0xC000;
}  // namespace

MsxGameMaster2::MsxGameMaster2(std::vector<std::uint8_t> rom) : MsxBankedRom(std::move(rom), MsxBoards::kGameMaster2) {
    sram_.fill(0xFF);
    reset();
}

void MsxGameMaster2::reset() {
    MsxBankedRom::reset();
    // A half of 0 is a valid SRAM choice, so the zero-filled array the object starts with would
    // show SRAM everywhere; -1 has to be stored before the first read.
    sramHalf_.fill(-1);
}

std::uint8_t MsxGameMaster2::read(std::uint16_t address) const {
    const int half = sramHalf_[windowOf(address)];
    if (half >= 0) {
        return sram_[static_cast<std::size_t>(half) * kHalfSize + (address & (kHalfSize - 1))];
    }
    return MsxBankedRom::read(address);
}

void MsxGameMaster2::readRun(std::uint16_t address, std::uint8_t* destination, std::size_t count) const {
    forEachWindow(address, destination, count, [this](std::uint16_t at, std::uint8_t* out, std::size_t bytes) {
        const int half = sramHalf_[windowOf(at)];
        if (half >= 0) {
            // The slot address can serve as the start offset because windows begin on multiples of
            // the 4 KB half: 0xB010 starts at byte 0x010.
            RomMirror::copyRepeating(sram_.data() + static_cast<std::size_t>(half) * kHalfSize, kHalfSize, at, out,
                                     bytes);
        } else {
            MsxBankedRom::readRun(at, out, bytes);
        }
    });
}

void MsxGameMaster2::write(std::uint16_t address, std::uint8_t value) {
    if (const Register* r = registerAt(address)) {
        // 0x30 shows half 1 and 0x10 half 0, leaving the ROM bank as it was; 0x03 returns the
        // window to ROM and picks the page in the same write.
        if (value & kSramSelect) {
            sramHalf_[r->window] = (value & kSramHalf) ? 1 : 0;
        } else {
            sramHalf_[r->window] = -1;
            MsxBankedRom::write(address, value);
        }
        return;
    }
    const int half = sramHalf_[kSramWindow];
    if (half >= 0 && address >= kSramWriteFirst && address < kSramWriteEnd) {
        // With half 1 shown, a write to 0xB123 lands at SRAM offset 0x1123.
        sram_[static_cast<std::size_t>(half) * kHalfSize + (address & (kHalfSize - 1))] = value;
    }
}

}  // namespace emu
