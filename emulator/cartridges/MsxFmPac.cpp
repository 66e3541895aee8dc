/*
 * Layers registers and SRAM over the banked ROM of the base class. A read is tried against the
 * enable and bank registers, then against the SRAM if both unlock values are in place, and last
 * against the ROM; readRun() splits a run along the same borders. write() keeps the enable, unlock
 * and SRAM bytes here and passes the rest on, bank switches included.
 */
#include "emulator/cartridges/MsxFmPac.h"

#include "emulator/cartridges/MsxBoards.h"

#include <utility>

namespace emu {

namespace {
constexpr std::uint16_t kUnlock0 = 0x5FFE;
constexpr std::uint16_t kUnlock1 = 0x5FFF;
constexpr std::uint8_t kUnlock0Value = 0x4D;
constexpr std::uint8_t kUnlock1Value = 0x69;
constexpr std::uint16_t kSramFirst = 0x4000;
constexpr std::uint8_t kEnableBits = 0x11;
}  // namespace

MsxFmPac::MsxFmPac(std::vector<std::uint8_t> rom) : MsxBankedRom(std::move(rom), MsxBoards::kFmPac) {
    // The SRAM is filled here and not in reset(), so its content outlives a reset; clearing the
    // unlock registers merely hides it.
    sram_.fill(0xFF);
    reset();
}

void MsxFmPac::reset() {
    MsxBankedRom::reset();
    enable_ = 0;
    unlock0_ = 0;
    unlock1_ = 0;
}

bool MsxFmPac::sramShown() const {
    return unlock0_ == kUnlock0Value && unlock1_ == kUnlock1Value;
}

std::uint8_t MsxFmPac::read(std::uint16_t address) const {
    if (address == kEnableRegister) {
        return enable_;
    }
    if (address == kBankRegister) {
        return static_cast<std::uint8_t>(bankAt(address));
    }
    // While the SRAM is hidden the two unlock addresses show ROM, whatever was last written to
    // them.
    if (sramShown()) {
        if (address == kUnlock0) {
            return unlock0_;
        }
        if (address == kUnlock1) {
            return unlock1_;
        }
        if (address >= kSramFirst && address < kUnlock0) {
            return sram_[address - kSramFirst];
        }
    }
    return MsxBankedRom::read(address);
}

void MsxFmPac::readRun(std::uint16_t address, std::uint8_t* destination, std::size_t count) const {
    const auto rom = [this](std::uint16_t at, std::uint8_t* out, std::size_t bytes) {
        if (sramShown()) {
            // The SRAM and the two unlock registers.
            readAround(
                at, out, bytes, kSramFirst, kUnlock1 + 1,
                [this](std::uint16_t from, std::uint8_t* to, std::size_t n) { MsxBankedRom::readRun(from, to, n); });
        } else {
            MsxBankedRom::readRun(at, out, bytes);
        }
    };
    // Two splits are nested: this one singles out 0x7FF6-0x7FF7, and the lambda splits what is
    // left around 0x4000-0x5FFF. With the SRAM shown, 32 bytes from 0x5FF0 become 16 single reads
    // and a 16-byte ROM run.
    readAround(address, destination, count, kEnableRegister, kBankRegister + 1, rom);
}

void MsxFmPac::write(std::uint16_t address, std::uint8_t value) {
    switch (address) {
        case kEnableRegister:
            enable_ = value & kEnableBits;
            return;
        case kUnlock0:
            unlock0_ = value;
            return;
        case kUnlock1:
            unlock1_ = value;
            return;
        default:
            break;
    }
    // The unlock registers were handled above, so a different value written there can still hide
    // the SRAM again.
    if (sramShown() && address >= kSramFirst && address < kUnlock0) {
        sram_[address - kSramFirst] = value;
        return;
    }
    // 0x7FF4/0x7FF5 feed the YM2413, whose state no read shows.
    MsxBankedRom::write(address, value);
}

}  // namespace emu
