/*
 * Sorts every bus address into one target with decode(), then lets read(), write() and
 * romStretch() act on that target, so the three cannot disagree about what answers where. The
 * block registers that write() stores feed both ROM address functions: their low bits choose the
 * blocks of the upper banks, and bit 7 of two of them folds the LoROM banks. The two DMA registers
 * are only stored and read back here.
 */
#include "emulator/cartridges/SfcSdd1Board.h"

#include <utility>

namespace emu {

namespace {
constexpr std::uint32_t kRegisterFirst = 0x4800;
constexpr std::uint32_t kRegisterLast = 0x480F;
constexpr std::uint32_t kDmaEnableRegister = 0x4800;
constexpr std::uint32_t kDmaTriggerRegister = 0x4801;
constexpr std::uint32_t kRamBankFirst = 0x70;
constexpr std::uint32_t kRamBankLast = 0x73;
// Bit 7 of 0x4805 (0x4807) folds banks 0x20-0x3F (0xA0-0xBF) onto 0x00-0x1F (0x80-0x9F).
constexpr std::uint8_t kFoldBit = 0x80;
constexpr std::uint32_t kUpperLoRomBanks = 0x20;
}  // namespace

SfcSdd1Board::SfcSdd1Board(std::vector<std::uint8_t> rom, std::vector<std::uint8_t> ram, RomSelWrites romSelWrites)
    : SfcBoard(std::move(rom), std::move(ram)), romSelWrites_(romSelWrites) {}

SfcSdd1Board::Target SfcSdd1Board::decode(std::uint32_t address) {
    const std::uint32_t bank = bankOf(address);
    const std::uint32_t offset = offsetOf(address);
    if (address & kA22) {
        // This test has to come before the block area, which would otherwise claim the RAM banks.
        // Their upper halves, and banks 0xF0-0xF3, still go to the block area.
        if (bank >= kRamBankFirst && bank <= kRamBankLast && (offset & kA15) == 0) {
            return Target::Ram;
        }
        return Target::BlockArea;
    }
    if (offset & kA15) {
        return Target::LoRomArea;
    }
    if (offset >= kRegisterFirst && offset <= kRegisterLast) {
        return Target::Register;
    }
    if (within(offset, kWindowFirst, kWindowBytes)) {
        return Target::Ram;
    }
    return Target::None;
}

// Valid only for addresses that decode() calls Ram. The RAM banks are counted from 0x70 and laid
// end to end in half banks; the window shows the first 8 KB of the same RAM.
std::uint32_t SfcSdd1Board::ramAddress(std::uint32_t address) {
    if (address & kA22) {
        return loRomChipAddress(bankOf(address) - kRamBankFirst, address);
    }
    return offsetOf(address) - kWindowFirst;
}

std::uint32_t SfcSdd1Board::blockRomAddress(std::uint32_t address) const {
    const std::uint32_t bank = bankOf(address);
    // Taking bits 4 and 5 of the bank makes 0x40-0x7F repeat 0xC0-0xFF: banks 0x52 and 0xD2 both
    // use register 1. With block 6 there, 0xD2:1234 is ROM address 0x621234.
    const std::uint32_t block = blocks_[(bank >> 4) & 3] & 0x0F;
    return block * kBlockBytes + ((bank & 0x0F) << 16) + offsetOf(address);
}

std::uint32_t SfcSdd1Board::loRomAddress(std::uint32_t address) const {
    std::uint32_t bank = bankOf(address) & 0x3F;
    // A23 decides which register holds the fold bit, so the two halves of the LoROM area fold
    // independently. With bit 7 of 0x4805 set, bank 0x25 shows what bank 0x05 shows.
    const std::uint8_t fold = (address & kA23) ? blocks_[3] : blocks_[1];
    if ((bank & kUpperLoRomBanks) && (fold & kFoldBit)) {
        bank &= ~kUpperLoRomBanks;
    }
    return loRomChipAddress(bank, address);
}

std::uint8_t SfcSdd1Board::read(std::uint32_t address) const {
    switch (decode(address)) {
        case Target::BlockArea:
            return romAt(blockRomAddress(address));
        case Target::LoRomArea:
            return romAt(loRomAddress(address));
        case Target::Ram:
            return ramAt(ramAddress(address));
        case Target::Register: {
            const std::uint32_t offset = offsetOf(address);
            if (offset == kDmaEnableRegister) {
                return dmaEnable_;
            }
            if (offset == kDmaTriggerRegister) {
                return dmaTrigger_;
            }
            if (offset >= kFirstBlockRegister && offset < kFirstBlockRegister + blocks_.size()) {
                return blocks_[offset - kFirstBlockRegister];
            }
            // Offsets in the register range without a stored value, such as 0x4802 and 0x4808,
            // read as open bus.
            return kOpenBus;
        }
        case Target::None:
            break;
    }
    return kOpenBus;
}

bool SfcSdd1Board::romStretch(std::uint32_t address, std::uint32_t& romAddress, std::uint32_t& bytes) const {
    switch (decode(address)) {
        case Target::BlockArea:
            romAddress = blockRomAddress(address);
            break;
        case Target::LoRomArea:
            romAddress = loRomAddress(address);
            break;
        // RAM, registers and unused addresses have no ROM run; the outputs are left untouched.
        default:
            return false;
    }
    // Half banks: the RAM banks hold RAM below 0x8000 and block ROM above.
    bytes = toSpanEnd(address, kLoRomBankBytes);
    return true;
}

void SfcSdd1Board::write(std::uint32_t address, std::uint8_t value) {
    switch (decode(address)) {
        case Target::Ram:
            setRamAt(ramAddress(address), value);
            return;
        case Target::Register: {
            // The setting affects registers only; RAM writes were already handled by the case
            // above.
            if (romSelWrites_ == RomSelWrites::Ignored) {
                return;
            }
            const std::uint32_t offset = offsetOf(address);
            if (offset == kDmaEnableRegister) {
                dmaEnable_ = value;
            } else if (offset == kDmaTriggerRegister) {
                dmaTrigger_ = value;
            } else if (offset >= kFirstBlockRegister && offset < kFirstBlockRegister + blocks_.size()) {
                // The mask keeps the block number 0-15 and the fold bit, so 0xFF is stored and
                // reads back as 0x8F.
                blocks_[offset - kFirstBlockRegister] = value & kBlockRegisterMask;
            }
            return;
        }
        default:
            return;
    }
}

}  // namespace emu
