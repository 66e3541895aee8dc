/*
 * Serves an SPC7110 cartridge by splitting its image into a fixed program ROM and a data ROM seen
 * through three switchable 1 MB views. read() and romStretch() reduce both ROM areas of the bus to
 * a bank and offset and hand them to romView() and romViewStretch(), which have to compute
 * matching addresses. write() changes the registers that choose the data blocks and open the
 * battery RAM.
 */
#include "emulator/cartridges/SfcSpc7110Board.h"

#include "emulator/RomMirror.h"

#include <algorithm>
#include <utility>

namespace emu {

namespace {
constexpr std::uint32_t kRegisterFirst = 0x4800;
constexpr std::uint32_t kRegisterLast = 0x4842;
constexpr std::uint32_t kDecompressionPortBank = 0x50;
constexpr std::uint8_t kDataBlockMask = 0x07;
constexpr std::uint32_t kBlockBytes = 0x100000;
}  // namespace

SfcSpc7110Board::SfcSpc7110Board(std::vector<std::uint8_t> rom, std::vector<std::uint8_t> ram)
    : SfcBoard(std::move(rom), std::move(ram)) {}

std::uint8_t SfcSpc7110Board::romView(std::uint32_t bank, std::uint32_t offset) const {
    // Bits 4 and 5 give the same quarter for banks 0x00-0x3F and 0xC0-0xFF, so both forms of the
    // bank number work here. Quarter 0 has no block register: bank_[0] holds the RAM enable
    // instead.
    const std::uint32_t quarter = (bank >> 4) & 3;
    const std::uint32_t inBlock = ((bank & 0x0F) << 16) | offset;
    if (quarter == 0) {
        return romAt(inBlock);
    }
    const std::size_t dataBytes = rom().size() > kProgramRomBytes ? rom().size() - kProgramRomBytes : 0;
    // An image of 1 MB or less has no data ROM, and the mirroring below needs a size above zero.
    if (dataBytes == 0) {
        return kOpenBus;
    }
    // With 0x4832 set to 1, 0xE2:1234 is data address 0x121234. In a 2 MB data ROM that is image
    // offset 0x221234, after the 1 MB program ROM.
    const std::uint32_t dataAddress = (bank_[quarter] & kDataBlockMask) * kBlockBytes + inBlock;
    return rom()[kProgramRomBytes + RomMirror::offset(dataAddress, dataBytes)];
}

bool SfcSpc7110Board::romViewStretch(std::uint32_t bank, std::uint32_t offset, std::uint32_t& romAddress,
                                     std::uint32_t& bytes) const {
    const std::uint32_t quarter = (bank >> 4) & 3;
    const std::uint32_t inBlock = ((bank & 0x0F) << 16) | offset;
    bytes = toSpanEnd(offset, kBankBytes);
    if (quarter == 0) {
        romAddress = inBlock;
        return true;
    }
    const std::size_t dataBytes = rom().size() > kProgramRomBytes ? rom().size() - kProgramRomBytes : 0;
    if (dataBytes == 0) {
        return false;
    }
    // The data ROM repeats by its own size, not the whole ROM's.
    const RomMirror::Run run = RomMirror::run((bank_[quarter] & kDataBlockMask) * kBlockBytes + inBlock, dataBytes);
    romAddress = static_cast<std::uint32_t>(kProgramRomBytes + run.offset);
    // The run also ends where the data ROM starts to repeat, since the image bytes after that
    // point are not what the bus shows next.
    bytes = static_cast<std::uint32_t>(std::min<std::uint64_t>(bytes, run.length));
    return true;
}

bool SfcSpc7110Board::romStretch(std::uint32_t address, std::uint32_t& romAddress, std::uint32_t& bytes) const {
    const std::uint32_t bank = bankOf(address);
    const std::uint32_t offset = offsetOf(address);
    if (address & kA22) {
        return bank >= 0xC0 && romViewStretch(bank, offset, romAddress, bytes);
    }
    // The offset keeps its bit 15, unlike in LoROM: 0x01:8000 is program ROM address 0x18000.
    // Masking with 0x3F makes banks 0x80-0xBF repeat 0x00-0x3F.
    return (offset & kA15) && romViewStretch(bank & 0x3F, offset, romAddress, bytes);
}

std::uint8_t SfcSpc7110Board::read(std::uint32_t address) const {
    const std::uint32_t bank = bankOf(address);
    const std::uint32_t offset = offsetOf(address);
    if (address & kA22) {
        if (bank >= 0xC0) {
            return romView(bank, offset);
        }
        return bank == kDecompressionPortBank ? 0x00 : kOpenBus;
    }
    if (offset & kA15) {
        return romView(bank & 0x3F, offset);
    }
    if (offset >= kRegisterFirst && offset <= kRegisterLast) {
        // The bank registers lie inside the general register range, so they are tested first, here
        // and in write(); their slots in registers_ stay unused.
        if (offset >= kFirstBankRegister && offset < kFirstBankRegister + bank_.size()) {
            return bank_[offset - kFirstBankRegister];
        }
        return registers_[offset - kRegisterFirst];
    }
    if (within(offset, kWindowFirst, kWindowBytes) && ramEnabled()) {
        return ramAt(offset - kWindowFirst);
    }
    return kOpenBus;
}

void SfcSpc7110Board::write(std::uint32_t address, std::uint8_t value) {
    const std::uint32_t offset = offsetOf(address);
    if (address & (kA22 | kA15)) {
        return;
    }
    if (offset >= kRegisterFirst && offset <= kRegisterLast) {
        if (offset >= kFirstBankRegister && offset < kFirstBankRegister + bank_.size()) {
            // The whole byte is stored so that it reads back unchanged; romView() masks out the
            // block number when it uses it.
            bank_[offset - kFirstBankRegister] = value;
        } else {
            registers_[offset - kRegisterFirst] = value;
        }
        return;
    }
    // Until bit 7 of 0x4830 is set, RAM writes are dropped and reads give open bus.
    if (within(offset, kWindowFirst, kWindowBytes) && ramEnabled()) {
        setRamAt(offset - kWindowFirst, value);
    }
}

}  // namespace emu
