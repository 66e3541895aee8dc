/*
 * Decodes the Cx4 board's bus by narrowing the address: A22 first, then A15, then the data RAM and
 * register ranges below 0x8000. read() and write() follow the same order, so a change to one range
 * belongs in both. The registers are plain storage here: a write starts no Cx4 operation.
 */
#include "emulator/cartridges/SfcCx4Board.h"

#include <utility>

namespace emu {

namespace {
constexpr std::uint32_t kDataRamFirst = 0x6000;
constexpr std::uint32_t kRamFirstBank = 0x70;
constexpr std::uint32_t kRamLastBank = 0x77;
}  // namespace

SfcCx4Board::SfcCx4Board(std::vector<std::uint8_t> rom, std::vector<std::uint8_t> ram)
    : SfcBoard(std::move(rom), std::move(ram)) {
    // The other registers start at 0 from the member's initialiser.
    io_[kRomConfiguration - kIoFirst] = 0x01;
}

std::uint8_t SfcCx4Board::read(std::uint32_t address) const {
    const std::uint32_t bank = bankOf(address);
    const std::uint32_t offset = offsetOf(address);
    if (address & kA22) {
        // Dropping A23 makes banks 0xF0-0xF7 show the same RAM as 0x70-0x77.
        const std::uint32_t low = bank & 0x7F;
        if (low >= kRamFirstBank && low <= kRamLastBank && (offset & kA15) == 0 && hasRam()) {
            // 0x71:0010 gives RAM address 0x8010, which ramAt() then wraps to the RAM size.
            return ramAt(loRomChipAddress(low - kRamFirstBank, address));
        }
        return kOpenBus;
    }
    if (offset & kA15) {
        return romAt(loRomChipAddress(bank & 0x3F, address));
    }
    if (within(offset, kDataRamFirst, dataRam_.size())) {
        return dataRam_[offset - kDataRamFirst];
    }
    if (offset >= kIoFirst && offset <= kIoLast) {
        return io_[offset - kIoFirst];
    }
    return kOpenBus;
}

bool SfcCx4Board::romStretch(std::uint32_t address, std::uint32_t& romAddress, std::uint32_t& bytes) const {
    return lowBanksLoRomStretch(address, romAddress, bytes);
}

void SfcCx4Board::write(std::uint32_t address, std::uint8_t value) {
    const std::uint32_t bank = bankOf(address);
    const std::uint32_t offset = offsetOf(address);
    if (address & kA22) {
        const std::uint32_t low = bank & 0x7F;
        if (low >= kRamFirstBank && low <= kRamLastBank && (offset & kA15) == 0) {
            // No hasRam() test is needed here, as setRamAt() ignores writes without RAM.
            setRamAt(loRomChipAddress(low - kRamFirstBank, address), value);
        }
        return;
    }
    if (offset & kA15) {
        return;
    }
    if (within(offset, kDataRamFirst, dataRam_.size())) {
        dataRam_[offset - kDataRamFirst] = value;
    } else if (offset == kRomConfiguration) {
        // This case comes before the general register range, which also contains 0x7F52 and would
        // keep all eight bits.
        io_[offset - kIoFirst] = value & 0x01;
    } else if (offset >= kIoFirst && offset <= kIoLast) {
        io_[offset - kIoFirst] = value;
    }
}

}  // namespace emu
