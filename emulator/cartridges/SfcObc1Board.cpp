/*
 * Decodes ROM and one RAM window in the banks with A22 low. The register addresses get no special
 * handling: reads and writes there are ordinary RAM accesses. isRam() serves both read() and
 * write(), which keeps the window the same for both.
 */
#include "emulator/cartridges/SfcObc1Board.h"

#include <utility>

namespace emu {

SfcObc1Board::SfcObc1Board(std::vector<std::uint8_t> rom, std::vector<std::uint8_t> ram)
    : SfcBoard(std::move(rom), std::move(ram)) {}

bool SfcObc1Board::isRam(std::uint32_t address) {
    return (address & kA22) == 0 && within(offsetOf(address), kWindowFirst, kWindowBytes);
}

std::uint8_t SfcObc1Board::read(std::uint32_t address) const {
    if (address & kA22) {
        return kOpenBus;
    }
    const std::uint32_t offset = offsetOf(address);
    if (offset & kA15) {
        return romAt(loRomChipAddress(bankOf(address) & 0x3F, address));
    }
    // 0x6000 is RAM address 0 in each of these banks, so the bank number plays no part.
    return isRam(address) ? ramAt(offset - kWindowFirst) : kOpenBus;
}

bool SfcObc1Board::romStretch(std::uint32_t address, std::uint32_t& romAddress, std::uint32_t& bytes) const {
    return lowBanksLoRomStretch(address, romAddress, bytes);
}

void SfcObc1Board::write(std::uint32_t address, std::uint8_t value) {
    if (isRam(address)) {
        setRamAt(offsetOf(address) - kWindowFirst, value);
    }
}

}  // namespace emu
