#include "emulator/cartridges/SfcLoRomBoard.h"

#include <algorithm>
#include <utility>

namespace emu {

namespace {
constexpr std::uint32_t kRamFirstBank = 0x70;
constexpr std::uint32_t kRamLastBank = 0x7D;
constexpr std::uint32_t kUpperRamFirstBank = 0xF0;
}  // namespace

SfcLoRomBoard::SfcLoRomBoard(std::vector<std::uint8_t> rom, std::vector<std::uint8_t> ram)
    : SfcBoard(std::move(rom), std::move(ram)) {}

bool SfcLoRomBoard::isRamWindow(std::uint32_t address) {
    const std::uint32_t bank = bankOf(address);
    const bool ramBank = (bank >= kRamFirstBank && bank <= kRamLastBank) || bank >= kUpperRamFirstBank;
    return ramBank && (offsetOf(address) & kA15) == 0;
}

std::uint32_t SfcLoRomBoard::ramAddress(std::uint32_t address) {
    return loRomChipAddress(bankOf(address) & 0x0F, address);
}

std::uint8_t SfcLoRomBoard::read(std::uint32_t address) const {
    if (hasRam() && isRamWindow(address)) {
        return ramAt(ramAddress(address));
    }
    return romAt(loRomChipAddress(bankOf(address) & 0x7F, address));
}

void SfcLoRomBoard::readRun(std::uint32_t address, std::uint8_t* destination, std::size_t count) const {
    while (count > 0) {
        // Each 32 KB half of a bank is one run of the chip, or of the RAM window.
        const std::uint32_t halfEnd = (address | (kLoRomBankBytes - 1)) + 1;
        const std::size_t run = std::min<std::size_t>(count, halfEnd - address);
        if (hasRam() && isRamWindow(address)) {
            for (std::size_t i = 0; i < run; ++i) {
                destination[i] = ramAt(ramAddress(address + static_cast<std::uint32_t>(i)));
            }
        } else {
            copyRom(loRomChipAddress(bankOf(address) & 0x7F, address), destination, run);
        }
        address += static_cast<std::uint32_t>(run);
        destination += run;
        count -= run;
    }
}

void SfcLoRomBoard::write(std::uint32_t address, std::uint8_t value) {
    if (hasRam() && isRamWindow(address)) {
        setRamAt(ramAddress(address), value);
    }
}

}  // namespace emu
