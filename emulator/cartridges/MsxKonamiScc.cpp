/*
 * Lays the SCC's wave memory over part of the banked ROM while a flag is on. write() watches for
 * the enabling value but still hands the write to the base class, so bank switching goes on
 * unaffected; read() and readRun() use the flag to choose between wave memory and ROM.
 */
#include "emulator/cartridges/MsxKonamiScc.h"

#include "emulator/cartridges/MsxBoards.h"

#include <utility>

namespace emu {

namespace {
constexpr std::uint16_t kSccEnableMask = 0xF800;
constexpr std::uint16_t kSccEnableRegister = 0x9000;
constexpr std::uint16_t kSccFirst = 0x9800;
constexpr std::uint16_t kSccEnd = 0xA000;
constexpr std::uint8_t kSccEnableValue = 0x3F;
}  // namespace

MsxKonamiScc::MsxKonamiScc(std::vector<std::uint8_t> rom) : MsxBankedRom(std::move(rom), MsxBoards::kKonamiScc) {
    reset();
}

void MsxKonamiScc::reset() {
    MsxBankedRom::reset();
    sccEnabled_ = false;
    // Unlike battery-backed SRAM on other boards, the wave memory is cleared by a reset.
    waveRam_.fill(0);
}

std::uint8_t MsxKonamiScc::read(std::uint16_t address) const {
    if (sccEnabled_ && address >= kSccFirst && address < kSccEnd) {
        // Wave tables at 0x00-0x7F of each 256 bytes; the sound registers are write-only.
        const std::uint8_t reg = address & 0xFF;
        // Only the low address byte counts, so 0x9905 reads the same wave byte as 0x9805, while
        // 0x9880 gives 0xFF.
        return reg < waveRam_.size() ? waveRam_[reg] : 0xFF;
    }
    return MsxBankedRom::read(address);
}

void MsxKonamiScc::readRun(std::uint16_t address, std::uint8_t* destination, std::size_t count) const {
    if (!sccEnabled_) {
        MsxBankedRom::readRun(address, destination, count);
        return;
    }
    readAround(
        address, destination, count, kSccFirst, kSccEnd,
        [this](std::uint16_t at, std::uint8_t* out, std::size_t bytes) { MsxBankedRom::readRun(at, out, bytes); });
}

void MsxKonamiScc::write(std::uint16_t address, std::uint8_t value) {
    if (sccEnabled_ && address >= kSccFirst && address < kSccEnd) {
        const std::uint8_t reg = address & 0xFF;
        if (reg < waveRam_.size()) {
            waveRam_[reg] = value;
        }
    }
    if ((address & kSccEnableMask) == kSccEnableRegister) {
        // The top two bits are ignored: 0x3F, 0x7F and 0xBF all enable the chip, and a value such
        // as 0x02 disables it.
        sccEnabled_ = (value & 0x3F) == kSccEnableValue;
    }
    // Reached for SCC and enable writes too, since one value written at 0x9000 is both the enable
    // test and a bank number.
    MsxBankedRom::write(address, value);
}

}  // namespace emu
