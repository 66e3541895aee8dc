/*
 * Maps a Super FX cartridge's bus onto its ROM and RAM with no registers, so an address has the
 * same meaning at all times. read(), write() and romStretch() each ask ramAddress() first, and
 * only addresses it refuses are considered as ROM or open bus.
 */
#include "emulator/cartridges/SfcSuperFxBoard.h"

#include <utility>

namespace emu {

namespace {
constexpr std::uint32_t kLinearLastBank = 0x5F;
constexpr std::uint32_t kRamFirstBank = 0x70;
constexpr std::uint32_t kRamLastBank = 0x71;
}  // namespace

SfcSuperFxBoard::SfcSuperFxBoard(std::vector<std::uint8_t> rom, std::vector<std::uint8_t> ram)
    : SfcBoard(std::move(rom), std::move(ram)) {}

long SfcSuperFxBoard::ramAddress(std::uint32_t address) {
    const std::uint32_t bank = bankOf(address);
    const std::uint32_t offset = offsetOf(address);
    if (bank >= kRamFirstBank && bank <= kRamLastBank) {
        return static_cast<long>(((bank - kRamFirstBank) << 16) | offset);
    }
    // Only banks 0x00-0x3F have the window; the same offsets in banks 0x80-0xBF give -1 and read
    // as open bus.
    if (bank < 0x40 && within(offset, kWindowFirst, kWindowBytes)) {
        return static_cast<long>(offset - kWindowFirst);
    }
    return -1;
}

std::uint8_t SfcSuperFxBoard::read(std::uint32_t address) const {
    const long ram = ramAddress(address);
    if (ram >= 0) {
        return ramAt(static_cast<std::uint32_t>(ram));
    }
    const std::uint32_t bank = bankOf(address);
    if ((address & kA22) == 0) {
        if (offsetOf(address) & kA15) {
            return romAt(loRomChipAddress(bank & 0x3F, address));
        }
        return kOpenBus;
    }
    // Dropping bit 7 folds 0xC0-0xDF onto 0x40-0x5F, and the low five bits then count 32 banks of
    // 64 KB: 0x41:1234 and 0xC1:1234 are both ROM address 0x011234.
    if ((bank & 0x7F) <= kLinearLastBank) {
        return romAt(((bank & 0x1F) << 16) | offsetOf(address));
    }
    return kOpenBus;
}

bool SfcSuperFxBoard::romStretch(std::uint32_t address, std::uint32_t& romAddress, std::uint32_t& bytes) const {
    if (ramAddress(address) >= 0) {
        return false;
    }
    const std::uint32_t bank = bankOf(address);
    if ((address & kA22) == 0) {
        return lowBanksLoRomStretch(address, romAddress, bytes);
    }
    if ((bank & 0x7F) > kLinearLastBank) {
        return false;
    }
    romAddress = ((bank & 0x1F) << 16) | offsetOf(address);
    bytes = toSpanEnd(address, kBankBytes);
    return true;
}

void SfcSuperFxBoard::write(std::uint32_t address, std::uint8_t value) {
    const long ram = ramAddress(address);
    // Writes outside the RAM are dropped.
    if (ram >= 0) {
        setRamAt(static_cast<std::uint32_t>(ram), value);
    }
}

}  // namespace emu
