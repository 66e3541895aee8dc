/*
 * Models a cartridge whose DSP stays idle, in either of two layouts fixed at construction. read()
 * tries the RAM window (LoROM layout), then the DSP ports, then falls through to ROM. romStretch()
 * repeats those tests so that readRun() does not copy ROM bytes over a RAM or DSP address. Writes
 * reach battery RAM and nothing else.
 */
#include "emulator/cartridges/SfcDspBoard.h"

#include <utility>

namespace emu {

namespace {
constexpr std::uint32_t kLoRomDspFirstBank = 0x20;
constexpr std::uint32_t kLoRomDspLastBank = 0x3F;
constexpr std::uint32_t kLoRomStatusFirst = 0xC000;
constexpr std::uint32_t kHiRomDspLastBank = 0x1F;
constexpr std::uint32_t kHiRomDataFirst = 0x6000;
constexpr std::uint32_t kHiRomStatusFirst = 0x7000;
constexpr std::uint32_t kHiRomDspEnd = 0x8000;
constexpr std::uint32_t kRamFirstBank = 0x70;
constexpr std::uint32_t kRamLastBank = 0x7D;
}  // namespace

SfcDspBoard::SfcDspBoard(Layout layout, std::vector<std::uint8_t> rom, std::vector<std::uint8_t> ram)
    : SfcBoard(std::move(rom), std::move(ram)), layout_(layout) {}

std::uint8_t SfcDspBoard::read(std::uint32_t address) const {
    // A23 is dropped, so bank 0xA5 is decoded as 0x25.
    const std::uint32_t bank = bankOf(address) & 0x7F;
    const std::uint32_t offset = offsetOf(address);
    if (layout_ == Layout::LoRom) {
        if (isRamWindow(address)) {
            return ramAt(ramAddress(address));
        }
        if (bank >= kLoRomDspFirstBank && bank <= kLoRomDspLastBank && (offset & kA15)) {
            return offset >= kLoRomStatusFirst ? kIdleStatus : kIdleData;
        }
        // The lower halves of the DSP banks also come here: 0x20:0000 gives ROM address 0x100000,
        // just past the largest LoROM image, so it repeats or reads open bus.
        return romAt(loRomChipAddress(bank, address));
    }
    if (bank <= kHiRomDspLastBank && offset >= kHiRomDataFirst && offset < kHiRomDspEnd) {
        return offset >= kHiRomStatusFirst ? kIdleStatus : kIdleData;
    }
    // ROM bytes hidden behind the DSP in banks 0x00-0x1F remain readable from bank 0x40 on:
    // 0x40:6000 gives ROM address 0x6000.
    return romAt(address & 0x3FFFFF);
}

bool SfcDspBoard::isRamWindow(std::uint32_t address) const {
    const std::uint32_t bank = bankOf(address) & 0x7F;
    return layout_ == Layout::LoRom && hasRam() && bank >= kRamFirstBank && bank <= kRamLastBank &&
           (offsetOf(address) & kA15) == 0;
}

std::uint32_t SfcDspBoard::ramAddress(std::uint32_t address) {
    // Banks 0x70 and 0xF0 both start at RAM address 0, and 0x7D starts at 0x68000.
    return loRomChipAddress(bankOf(address) & 0x0F, address);
}

bool SfcDspBoard::romStretch(std::uint32_t address, std::uint32_t& romAddress, std::uint32_t& bytes) const {
    const std::uint32_t bank = bankOf(address) & 0x7F;
    const std::uint32_t offset = offsetOf(address);
    if (layout_ == Layout::LoRom) {
        if (isRamWindow(address) || (bank >= kLoRomDspFirstBank && bank <= kLoRomDspLastBank && (offset & kA15))) {
            return false;
        }
        romAddress = loRomChipAddress(bank, address);
        // The stretch ends with the 32 KB half bank, because the next half may repeat the same ROM
        // bytes or belong to the DSP or RAM.
        bytes = toSpanEnd(address, kLoRomBankBytes);
        return true;
    }
    if (bank <= kHiRomDspLastBank && offset >= kHiRomDataFirst && offset < kHiRomDspEnd) {
        return false;
    }
    romAddress = address & 0x3FFFFF;
    // Below the DSP window the stretch must stop at 0x6000: 0x05:5000 gives 0x1000 bytes, while
    // 0x05:9000 runs to the bank's end, 0x7000 bytes.
    bytes = bank <= kHiRomDspLastBank && offset < kHiRomDataFirst ? kHiRomDataFirst - offset
                                                                  : toSpanEnd(address, kBankBytes);
    return true;
}

void SfcDspBoard::write(std::uint32_t address, std::uint8_t value) {
    if (isRamWindow(address)) {
        setRamAt(ramAddress(address), value);
    }
}

}  // namespace emu
