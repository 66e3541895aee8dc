#include "GbCartridge.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace emu {

namespace {

constexpr std::uint16_t kRomEnd = 0x8000;
constexpr unsigned kRamEnableValue = 0x0A;
constexpr unsigned kMbc3FirstClockRegister = 0x08;
constexpr unsigned kMbc3LastClockRegister = 0x0C;
constexpr std::size_t kRamBankSize = 0x2000;

enum class Register { RamEnable, RomBankLow, RomBankHigh, Upper, Mode, RamBank, ClockLatch, RamSelect };

// Which register a write reaches: the first row whose (address & mask) == match.
struct RegisterDecode {
    GbMapper mapper;
    std::uint16_t mask;
    std::uint16_t match;
    Register target;
    unsigned valueMask;
};

constexpr RegisterDecode kRegisterDecode[] = {
    {GbMapper::Mbc1, 0xE000, 0x0000, Register::RamEnable, 0x0F},
    {GbMapper::Mbc1, 0xE000, 0x2000, Register::RomBankLow, 0x1F},
    {GbMapper::Mbc1, 0xE000, 0x4000, Register::Upper, 0x03},
    {GbMapper::Mbc1, 0xE000, 0x6000, Register::Mode, 0x01},
    // MBC2 splits its one register block by address bit 8, not by 0x2000 boundaries.
    {GbMapper::Mbc2, 0xC100, 0x0000, Register::RamEnable, 0x0F},
    {GbMapper::Mbc2, 0xC100, 0x0100, Register::RomBankLow, 0x0F},
    {GbMapper::Mbc3, 0xE000, 0x0000, Register::RamEnable, 0x0F},
    {GbMapper::Mbc3, 0xE000, 0x2000, Register::RomBankLow, 0x7F},
    {GbMapper::Mbc3, 0xE000, 0x4000, Register::RamBank, 0x0F},
    {GbMapper::Mbc3, 0xE000, 0x6000, Register::ClockLatch, 0x01},
    {GbMapper::Mbc5, 0xE000, 0x0000, Register::RamEnable, 0x0F},
    {GbMapper::Mbc5, 0xF000, 0x2000, Register::RomBankLow, 0xFF},
    {GbMapper::Mbc5, 0xF000, 0x3000, Register::RomBankHigh, 0x01},
    {GbMapper::Mbc5, 0xE000, 0x4000, Register::RamBank, 0x0F},
    {GbMapper::Mbc1m, 0xE000, 0x0000, Register::RamEnable, 0x0F},
    {GbMapper::Mbc1m, 0xE000, 0x2000, Register::RomBankLow, 0x1F},
    {GbMapper::Mbc1m, 0xE000, 0x4000, Register::Upper, 0x03},
    {GbMapper::Mbc1m, 0xE000, 0x6000, Register::Mode, 0x01},
    // HuC1: 0x0E selects the infrared port, any other value the RAM; 0x6000-0x7FFF does nothing.
    {GbMapper::Huc1, 0xE000, 0x0000, Register::RamSelect, 0xFF},
    {GbMapper::Huc1, 0xE000, 0x2000, Register::RomBankLow, 0x3F},
    {GbMapper::Huc1, 0xE000, 0x4000, Register::RamBank, 0x03},
    // MMM01 runs its game as an MBC1 once mapped. The game-select and mask bits its menu writes
    // before that are not modelled: the mapped cartridge is the whole ROM as one MBC1 game.
    {GbMapper::Mmm01, 0xE000, 0x0000, Register::RamEnable, 0x4F},
    {GbMapper::Mmm01, 0xE000, 0x2000, Register::RomBankLow, 0x1F},
    {GbMapper::Mmm01, 0xE000, 0x4000, Register::Upper, 0x03},
    {GbMapper::Mmm01, 0xE000, 0x6000, Register::Mode, 0x01},
};

constexpr unsigned kHuc1InfraredValue = 0x0E;
constexpr unsigned kMmm01MappingEnable = 0x40;

struct TypeRow {
    std::uint8_t type;
    GbMapper mapper;
};

constexpr TypeRow kCartridgeTypes[] = {
    {0x00, GbMapper::None},  {0x01, GbMapper::Mbc1},  {0x02, GbMapper::Mbc1}, {0x03, GbMapper::Mbc1},
    {0x05, GbMapper::Mbc2},  {0x06, GbMapper::Mbc2},  {0x08, GbMapper::None}, {0x09, GbMapper::None},
    {0x0F, GbMapper::Mbc3},  {0x10, GbMapper::Mbc3},  {0x11, GbMapper::Mbc3}, {0x12, GbMapper::Mbc3},
    {0x13, GbMapper::Mbc3},  {0x19, GbMapper::Mbc5},  {0x1A, GbMapper::Mbc5}, {0x1B, GbMapper::Mbc5},
    {0x1C, GbMapper::Mbc5},  {0x1D, GbMapper::Mbc5},  {0x1E, GbMapper::Mbc5}, {0x0B, GbMapper::Mmm01},
    {0x0C, GbMapper::Mmm01}, {0x0D, GbMapper::Mmm01}, {0xFF, GbMapper::Huc1},
};

constexpr std::size_t kRamSizes[] = {0, 0x800, 0x2000, 0x8000, 0x20000, 0x10000};

}  // namespace

GbCartridge::GbCartridge(std::vector<std::uint8_t> rom, GbMapper mapper, std::size_t ramSize)
    : rom_(std::move(rom)),
      ram_(mapper == GbMapper::Mbc2 ? kMbc2RamSize : ramSize, 0),
      mapper_(mapper),
      bankCount_(std::max<std::size_t>(1, (rom_.size() + kBankSize - 1) / kBankSize)) {
    reset();
}

bool GbCartridge::mapperForType(std::uint8_t cartridgeType, GbMapper& mapper) {
    for (const TypeRow& row : kCartridgeTypes) {
        if (row.type == cartridgeType) {
            mapper = row.mapper;
            return true;
        }
    }
    return false;
}

std::size_t GbCartridge::ramSizeForCode(std::uint8_t code) {
    return code < std::size(kRamSizes) ? kRamSizes[code] : 0;
}

void GbCartridge::reset() {
    ramEnabled_ = false;
    // The MBC1 family powers up with 0, which reads as bank 1; the others hold 1.
    const bool mbc1 = mapper_ == GbMapper::Mbc1 || mapper_ == GbMapper::Mbc1m || mapper_ == GbMapper::Mmm01;
    romBankLow_ = mbc1 ? 0 : 1;
    romBankHigh_ = 0;
    upper_ = 0;
    mode_ = 0;
    ramBank_ = 0;
    // HuC1 has no RAM-disable: its window shows RAM until 0x0E selects the infrared port.
    ramEnabled_ = mapper_ == GbMapper::Huc1;
    mapped_ = mapper_ != GbMapper::Mmm01;
}

void GbCartridge::write(std::uint16_t address, std::uint8_t value) {
    lastDriven_ = value;
    if (address >= kRamStart && address < kRamEnd) {
        const std::size_t offset = ramOffset(address);
        if (offset < ram_.size()) {
            ram_[offset] = mapper_ == GbMapper::Mbc2 ? (value & 0x0F) : value;
        }
        return;
    }
    if (address >= kRomEnd) {
        return;
    }
    for (const RegisterDecode& row : kRegisterDecode) {
        if (row.mapper != mapper_ || (address & row.mask) != row.match) {
            continue;
        }
        const unsigned field = value & row.valueMask;
        switch (row.target) {
            case Register::RamEnable:
                ramEnabled_ = (field & 0x0F) == kRamEnableValue;
                if (mapper_ == GbMapper::Mmm01 && (field & kMmm01MappingEnable) != 0) {
                    mapped_ = true;  // locked until power-off
                }
                break;
            case Register::RamSelect:
                ramEnabled_ = field != kHuc1InfraredValue;
                break;
            case Register::RomBankLow:
                romBankLow_ = field;
                break;
            case Register::RomBankHigh:
                romBankHigh_ = field;
                break;
            case Register::Upper:
                upper_ = field;
                break;
            case Register::Mode:
                mode_ = field;
                break;
            case Register::RamBank:
                ramBank_ = field;
                break;
            case Register::ClockLatch:
                break;  // The clock is not modelled: latching changes nothing readable.
        }
        return;
    }
}

std::size_t GbCartridge::bankAt(std::uint16_t address) const {
    std::size_t bank = 0;
    const bool switchable = address >= kBankSize;
    switch (mapper_) {
        case GbMapper::None:
            bank = switchable ? 1 : 0;
            break;
        case GbMapper::Mbc1: {
            // The 0 -> 1 rule looks at the 5-bit register only, never at the upper bits.
            const unsigned low = romBankLow_ == 0 ? 1 : romBankLow_;
            if (switchable) {
                bank = (upper_ << 5) | low;
            } else {
                bank = mode_ == 1 ? (upper_ << 5) : 0;
            }
            break;
        }
        case GbMapper::Mbc1m: {
            // The 0 -> 1 rule still sees all five bits; addressing uses the low four.
            const unsigned low = romBankLow_ == 0 ? 1 : romBankLow_;
            if (switchable) {
                bank = (upper_ << 4) | (low & 0x0F);
            } else {
                bank = mode_ == 1 ? (upper_ << 4) : 0;
            }
            break;
        }
        case GbMapper::Mmm01: {
            if (!mapped_) {
                // The menu: the last 32 KB, whatever the registers hold.
                bank = bankCount_ < 2 ? 0 : bankCount_ - (switchable ? 1 : 2);
                break;
            }
            const unsigned low = romBankLow_ == 0 ? 1 : romBankLow_;
            bank = switchable ? ((upper_ << 5) | low) : (mode_ == 1 ? (upper_ << 5) : 0);
            break;
        }
        case GbMapper::Huc1:
            // The notes give HuC1 no 0 -> 1 rule: the register is the bank.
            bank = switchable ? romBankLow_ : 0;
            break;
        case GbMapper::Mbc2:
        case GbMapper::Mbc3:
            bank = switchable ? (romBankLow_ == 0 ? 1 : romBankLow_) : 0;
            break;
        case GbMapper::Mbc5:
            bank = switchable ? ((romBankHigh_ << 8) | romBankLow_) : 0;
            break;
    }
    // Bank lines the ROM does not have are not wired: the number wraps.
    return bank % bankCount_;
}

std::size_t GbCartridge::ramOffset(std::uint16_t address) const {
    const std::size_t inWindow = address - kRamStart;
    if (mapper_ == GbMapper::Mbc2) {
        return inWindow % kMbc2RamSize;  // 512 half-bytes, mirrored through 0xBFFF.
    }
    unsigned bank = 0;
    if (mapper_ == GbMapper::Mbc1 || mapper_ == GbMapper::Mbc1m || mapper_ == GbMapper::Mmm01) {
        // The upper register selects the RAM bank only in mode 1 and only on the 32 KB RAM boards.
        bank = (mode_ == 1 && rom_.size() <= 0x80000) ? upper_ : 0;
    } else if (mapper_ == GbMapper::Mbc3 || mapper_ == GbMapper::Mbc5 || mapper_ == GbMapper::Huc1) {
        bank = ramBank_;
    }
    if (ram_.empty()) {
        return 0;
    }
    const std::size_t banks = std::max<std::size_t>(1, ram_.size() / kRamBankSize);
    const std::size_t bankSpan = std::min(ram_.size(), kRamBankSize);
    return (bank % banks) * kRamBankSize + inWindow % bankSpan;
}

std::uint8_t GbCartridge::read(std::uint16_t address) const {
    if (address < kRomEnd) {
        const std::size_t offset = bankAt(address) * kBankSize + (address % kBankSize);
        if (offset < rom_.size()) {
            lastDriven_ = rom_[offset];
            return lastDriven_;
        }
        return openBus();
    }
    if (address >= kRamStart && address < kRamEnd && ramEnabled_) {
        if (mapper_ == GbMapper::Mbc3 && ramBank_ >= kMbc3FirstClockRegister && ramBank_ <= kMbc3LastClockRegister) {
            lastDriven_ = 0x00;  // A stopped clock: every latched register reads 0.
            return lastDriven_;
        }
        const std::size_t offset = ramOffset(address);
        if (offset < ram_.size()) {
            // MBC2's RAM drives only the low nibble.
            lastDriven_ = mapper_ == GbMapper::Mbc2 ? (ram_[offset] | 0xF0) : ram_[offset];
            return lastDriven_;
        }
    }
    return openBus();
}

void GbCartridge::read(std::uint16_t address, std::uint8_t* destination, std::size_t count) const {
    std::size_t done = 0;
    std::size_t at = address;
    while (done < count && at < 0x10000) {
        if (at < kRomEnd) {
            // Copy up to the end of the 16 KB half: one bank, one run.
            const std::size_t run = std::min(count - done, kBankSize - at % kBankSize);
            const std::size_t offset = bankAt(static_cast<std::uint16_t>(at)) * kBankSize + at % kBankSize;
            const std::size_t available = offset < rom_.size() ? std::min(run, rom_.size() - offset) : 0;
            if (available > 0) {
                std::memcpy(destination + done, rom_.data() + offset, available);
                lastDriven_ = rom_[offset + available - 1];
            }
            std::memset(destination + done + available, openBus(), run - available);
            done += run;
            at += run;
        } else if (at < kRamStart || at >= kRamEnd || !ramEnabled_) {
            // Nothing answers up to the RAM window, past it, or in it while it is disabled.
            const std::size_t stop = at < kRamStart ? kRamStart : (at < kRamEnd ? kRamEnd : 0x10000);
            const std::size_t run = std::min(count - done, stop - at);
            std::memset(destination + done, openBus(), run);
            done += run;
            at += run;
        } else {
            destination[done++] = read(static_cast<std::uint16_t>(at++));
        }
    }
    if (done < count) {
        std::memset(destination + done, openBus(), count - done);
    }
}

}  // namespace emu
