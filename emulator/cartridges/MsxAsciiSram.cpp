/*
 * Serves both ASCII mappers with SRAM from one class, the layout, SRAM size and select bit being
 * given at construction. A register write sets the SRAM flag of its window and, without the select
 * bit, goes on to MsxBankedRom, which keeps the ROM banks. Single reads, runs and writes look at
 * that flag, so they agree on what a window shows.
 */
#include "emulator/cartridges/MsxAsciiSram.h"

#include <utility>

#include "emulator/RomMirror.h"

namespace emu {

namespace {
constexpr std::uint16_t kWritableFirst = 0x8000;
constexpr std::uint16_t kWritableEnd = 0xC000;
}  // namespace

MsxAsciiSram::MsxAsciiSram(std::vector<std::uint8_t> rom, const Layout& layout, std::size_t sramBytes,
                           std::uint8_t selectBit)
    : MsxBankedRom(std::move(rom), layout),
      sramSelectBit_(selectBit != 0 ? selectBit : static_cast<std::uint8_t>(bankCount())),
      sram_(sramBytes, 0xFF) {
    reset();
}

void MsxAsciiSram::reset() {
    MsxBankedRom::reset();
    sramShown_.fill(false);
}

std::uint8_t MsxAsciiSram::read(std::uint16_t address) const {
    if (sramShown_[windowOf(address)]) {
        // The mask needs an SRAM size that is a power of two: with 0x800 bytes, 0x8900 reads index
        // 0x100.
        return sram_[address & (sram_.size() - 1)];
    }
    return MsxBankedRom::read(address);
}

void MsxAsciiSram::readRun(std::uint16_t address, std::uint8_t* destination, std::size_t count) const {
    // One piece lies in one window, so a single flag decides its source.
    forEachWindow(address, destination, count, [this](std::uint16_t at, std::uint8_t* out, std::size_t bytes) {
        if (sramShown_[windowOf(at)]) {
            RomMirror::copyRepeating(sram_.data(), sram_.size(), at, out, bytes);
        } else {
            MsxBankedRom::readRun(at, out, bytes);
        }
    });
}

void MsxAsciiSram::write(std::uint16_t address, std::uint8_t value) {
    if (const Register* r = registerAt(address)) {
        sramShown_[r->window] = (value & sramSelectBit_) != 0;
        if (!sramShown_[r->window]) {
            MsxBankedRom::write(address, value);
        }
        return;
    }
    if (sramShown_[windowOf(address)] && address >= kWritableFirst && address < kWritableEnd) {
        sram_[address & (sram_.size() - 1)] = value;
    }
}

}  // namespace emu
