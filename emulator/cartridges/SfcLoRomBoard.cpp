/*
 * Serves ROM across the whole bus except where battery RAM takes its place. read(), romStretch()
 * and write() share one test, hasRam() with isRamWindow(), so they agree on where the RAM is.
 */
#include "emulator/cartridges/SfcLoRomBoard.h"

#include <utility>

namespace emu {

namespace {
constexpr std::uint32_t kRamFirstBank = 0x70;
constexpr std::uint32_t kRamLastBank = 0x7D;
constexpr std::uint32_t kUpperRamFirstBank = 0xF0;
}  // namespace

SfcLoRomBoard::SfcLoRomBoard(std::vector<std::uint8_t> rom, std::vector<std::uint8_t> ram)
    : SfcBoard(std::move(rom), std::move(ram)) {}

// Judges the address alone. Callers check hasRam() first, since without RAM these addresses show
// ROM.
bool SfcLoRomBoard::isRamWindow(std::uint32_t address) {
    const std::uint32_t bank = bankOf(address);
    const bool ramBank = (bank >= kRamFirstBank && bank <= kRamLastBank) || bank >= kUpperRamFirstBank;
    return ramBank && (offsetOf(address) & kA15) == 0;
}

std::uint32_t SfcLoRomBoard::ramAddress(std::uint32_t address) {
    // Banks 0x70 and 0xF0 both start at RAM address 0.
    return loRomChipAddress(bankOf(address) & 0x0F, address);
}

std::uint8_t SfcLoRomBoard::read(std::uint32_t address) const {
    if (hasRam() && isRamWindow(address)) {
        return ramAt(ramAddress(address));
    }
    // 0x81:8000 and 0x01:0000 both give ROM address 0x8000.
    return romAt(loRomChipAddress(bankOf(address) & 0x7F, address));
}

bool SfcLoRomBoard::romStretch(std::uint32_t address, std::uint32_t& romAddress, std::uint32_t& bytes) const {
    if (hasRam() && isRamWindow(address)) {
        return false;
    }
    romAddress = loRomChipAddress(bankOf(address) & 0x7F, address);
    // Past the 32 KB boundary the ROM address jumps back or RAM may answer.
    bytes = toSpanEnd(address, kLoRomBankBytes);
    return true;
}

void SfcLoRomBoard::write(std::uint32_t address, std::uint8_t value) {
    if (hasRam() && isRamWindow(address)) {
        setRamAt(ramAddress(address), value);
    }
}

}  // namespace emu
