/*
 * Decodes each bus access of an SA-1 cartridge, by bank and then by offset, into ROM, BW-RAM,
 * I-RAM, registers or open bus. write() stores the block, window and write-enable values; read()
 * and romStretch() translate addresses through them, so a register write changes what later ROM
 * and window reads show. For the same bus address romStretch() has to give the same ROM address as
 * read().
 */
#include "emulator/cartridges/SfcSa1Board.h"

#include <utility>

namespace emu {

namespace {
constexpr std::uint32_t kBanksPerQuarter = 0x20;
constexpr std::uint8_t kApplyToLoRomBanks = 0x80;
constexpr std::uint8_t kBlockMask = 0x07;
constexpr std::uint32_t kIoFirst = 0x2200;
constexpr std::uint32_t kIoLast = 0x23FF;
constexpr std::uint32_t kBwRamBlockRegister = 0x2224;
constexpr std::uint32_t kBwRamWriteEnableRegister = 0x2226;
constexpr std::uint8_t kWriteEnableBit = 0x80;
constexpr std::uint32_t kIRamFirst = 0x3000;
constexpr std::uint32_t kIRamBytes = 0x800;
constexpr std::uint32_t kBwRamFirstBank = 0x40;
constexpr std::uint32_t kBwRamLastBank = 0x4F;
constexpr std::uint32_t kBitmapFirstBank = 0x60;
constexpr std::uint32_t kBitmapLastBank = 0x6F;
}  // namespace

SfcSa1Board::SfcSa1Board(std::vector<std::uint8_t> rom, std::vector<std::uint8_t> bwRam)
    : SfcBoard(std::move(rom), std::move(bwRam)) {}

std::uint32_t SfcSa1Board::loRomAddress(std::uint32_t address) const {
    const std::uint32_t bank = bankOf(address);
    // Quarters: 0x00-0x1F C, 0x20-0x3F D, 0x80-0x9F E, 0xA0-0xBF F.
    const std::uint32_t quarter = ((bank >> 6) & 2) | ((bank >> 5) & 1);
    const std::uint8_t reg = mmc_[quarter];
    // Without bit 7 the register is ignored here and the quarter number itself is the block, which
    // keeps the LoROM banks linear. Bank 0x25 is quarter 1: register value 0x03 leaves it on block
    // 1, while 0x83 moves it to block 3.
    const std::uint32_t block = (reg & kApplyToLoRomBanks) ? (reg & kBlockMask) : quarter;
    return block * kBlockBytes + loRomChipAddress(bank % kBanksPerQuarter, address);
}

// Only the low five bits of the register count, so the window can show 32 blocks of 8 KB. With
// block 2, bus offset 0x6123 is BW-RAM address 0x4123.
std::uint32_t SfcSa1Board::windowRamAddress(std::uint32_t address) const {
    return (bwRamBlock_ & 0x1F) * kWindowBytes + (offsetOf(address) - kWindowFirst);
}

std::uint8_t SfcSa1Board::read(std::uint32_t address) const {
    const std::uint32_t bank = bankOf(address);
    const std::uint32_t offset = offsetOf(address);
    // A22 is set in banks 0x40-0x7F and 0xC0-0xFF. In the other banks the offset alone picks the
    // target.
    if (address & kA22) {
        if (bank >= 0xC0) {
            const std::uint32_t block = mmc_[(bank >> 4) & 3] & kBlockMask;
            return romAt(block * kBlockBytes + ((bank & 0x0F) << 16) + offset);
        }
        if (bank >= kBwRamFirstBank && bank <= kBwRamLastBank) {
            return ramAt(((bank & 0x0F) << 16) | offset);
        }
        if (bank >= kBitmapFirstBank && bank <= kBitmapLastBank) {
            // 4-bit bitmap view: each byte shows one nibble of BW-RAM.
            const std::uint32_t pixel = ((bank & 0x0F) << 16) | offset;
            // Two neighbouring addresses share one byte, low nibble first: 0x60:0003 is pixel 3,
            // the high nibble of BW-RAM byte 1.
            const std::uint8_t packed = ramAt(pixel >> 1);
            return static_cast<std::uint8_t>((pixel & 1) ? packed >> 4 : packed & 0x0F);
        }
        return kOpenBus;
    }
    if (offset & kA15) {
        return romAt(loRomAddress(address));
    }
    if (within(offset, kWindowFirst, kWindowBytes)) {
        return ramAt(windowRamAddress(address));
    }
    if (within(offset, kIRamFirst, kIRamBytes)) {
        return iRam_[offset - kIRamFirst];
    }
    // The registers at 0x2200-0x23FF end here too, so a written value does not read back over the
    // bus.
    return kOpenBus;
}

bool SfcSa1Board::romStretch(std::uint32_t address, std::uint32_t& romAddress, std::uint32_t& bytes) const {
    const std::uint32_t bank = bankOf(address);
    const std::uint32_t offset = offsetOf(address);
    if (address & kA22) {
        if (bank < 0xC0) {
            return false;
        }
        const std::uint32_t block = mmc_[(bank >> 4) & 3] & kBlockMask;
        romAddress = block * kBlockBytes + ((bank & 0x0F) << 16) + offset;
        bytes = toSpanEnd(address, kBankBytes);
        return true;
    }
    if ((offset & kA15) == 0) {
        return false;
    }
    romAddress = loRomAddress(address);
    // A LoROM run has to stop at the end of its bank, because the next bus address is offset
    // 0x0000 of the following bank, where no ROM answers.
    bytes = toSpanEnd(address, kLoRomBankBytes);
    return true;
}

void SfcSa1Board::write(std::uint32_t address, std::uint8_t value) {
    const std::uint32_t offset = offsetOf(address);
    if (address & kA22) {
        const std::uint32_t bank = bankOf(address);
        // The bitmap banks and the ROM banks take no writes, so they fall through to the return.
        if (bank >= kBwRamFirstBank && bank <= kBwRamLastBank && (bwRamWriteEnable_ & kWriteEnableBit)) {
            setRamAt(((bank & 0x0F) << 16) | offset, value);
        }
        return;
    }
    if (offset & kA15) {
        return;
    }
    if (offset >= kIoFirst && offset <= kIoLast) {
        if (offset >= kFirstMmcRegister && offset < kFirstMmcRegister + mmc_.size()) {
            // The mask keeps bit 7 and the block number 0-7, so 0xFF is stored as 0x87.
            mmc_[offset - kFirstMmcRegister] = value & kMmcMask;
        } else if (offset == kBwRamBlockRegister) {
            bwRamBlock_ = value;
        } else if (offset == kBwRamWriteEnableRegister) {
            bwRamWriteEnable_ = value;
        }
        return;
    }
    if (within(offset, kWindowFirst, kWindowBytes)) {
        // The window and banks 0x40-0x4F obey the same enable bit; the I-RAM below does not.
        if (bwRamWriteEnable_ & kWriteEnableBit) {
            setRamAt(windowRamAddress(address), value);
        }
        return;
    }
    if (within(offset, kIRamFirst, kIRamBytes)) {
        iRam_[offset - kIRamFirst] = value;
    }
}

}  // namespace emu
