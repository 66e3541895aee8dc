#include "emulator/cartridges/SfcObc1Board.h"

#include <utility>

namespace emu {

namespace {
constexpr std::uint32_t kA15 = 0x8000;
constexpr std::uint32_t kA22 = 0x400000;
constexpr std::uint32_t kLoRomBankBytes = 0x8000;
constexpr std::uint32_t kRamFirst = 0x6000;
constexpr std::uint32_t kRamBytes = 0x2000;

bool isRam(std::uint32_t address) {
    const std::uint32_t offset = address & 0xFFFF;
    return (address & kA22) == 0 && offset >= kRamFirst && offset < kRamFirst + kRamBytes;
}
}  // namespace

SfcObc1Board::SfcObc1Board(std::vector<std::uint8_t> rom, std::vector<std::uint8_t> ram)
    : SfcBoard(std::move(rom), std::move(ram)) {}

std::uint8_t SfcObc1Board::read(std::uint32_t address) const {
    if (address & kA22) {
        return kOpenBus;
    }
    const std::uint32_t offset = offsetOf(address);
    if (offset & kA15) {
        return romAt((bankOf(address) & 0x3F) * kLoRomBankBytes + (offset & (kLoRomBankBytes - 1)));
    }
    return isRam(address) ? ramAt(offset - kRamFirst) : kOpenBus;
}

void SfcObc1Board::write(std::uint32_t address, std::uint8_t value) {
    if (isRam(address)) {
        setRamAt(offsetOf(address) - kRamFirst, value);
    }
}

}  // namespace emu
