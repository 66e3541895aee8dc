/*
 * Models a Mega Drive cartridge on the bus: write commands change bank pages, the SRAM control
 * byte or SRAM contents, and window reads show what those settings map. Construction places the
 * SRAM from the ROM's own header. An address is resolved in a fixed order: open bus past the
 * cartridge area, mapped SRAM, then ROM, through the page registers or by the chosen layout.
 * Window reads resolve whole runs in the same order, so a change to the byte path must be made in
 * the run path too.
 */
#include "emulator/cartridges/MegaDriveCartridge.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "emulator/RomMirror.h"

namespace emu {

namespace {

constexpr std::size_t kExtraMemoryField = 0x1B0;  // "RA", type, 0x20, start, end
// Leaves bits 3, 4 and 6 out of the comparison, so types 0xE0 and 0xF8 both pass; bits 3 and 4 are
// then read as the lane choice.
constexpr std::uint8_t kExtraMemoryTypeMask = 0xA7;
constexpr std::uint8_t kExtraMemoryTypeBits = 0xA0;
constexpr std::uint8_t kLaneEvenOnly = 0x10;
constexpr std::uint8_t kLaneOddOnly = 0x18;
constexpr std::uint8_t kSramMappedBit = 0x01;
constexpr std::uint8_t kSramWriteProtectBit = 0x02;

std::uint32_t bigEndian32(const std::vector<std::uint8_t>& rom, std::size_t at) {
    return (static_cast<std::uint32_t>(rom[at]) << 24) | (static_cast<std::uint32_t>(rom[at + 1]) << 16) |
           (static_cast<std::uint32_t>(rom[at + 2]) << 8) | rom[at + 3];
}

}  // namespace

MegaDriveCartridge::MegaDriveCartridge(std::vector<std::uint8_t> rom, MdLayout layout)
    : rom_(std::move(rom)), layout_(layout) {
    // Identity pages, so a banked ROM reads straight through until a bank register is written.
    for (std::size_t window = 0; window < kBankWindows; ++window) {
        pages_[window] = static_cast<std::uint8_t>(window);
    }
    if (rom_.size() >= kExtraMemoryField + 12 && rom_[kExtraMemoryField] == 'R' && rom_[kExtraMemoryField + 1] == 'A' &&
        (rom_[kExtraMemoryField + 2] & kExtraMemoryTypeMask) == kExtraMemoryTypeBits &&
        rom_[kExtraMemoryField + 3] == 0x20) {
        const std::uint32_t start = bigEndian32(rom_, kExtraMemoryField + 4);
        const std::uint32_t end = bigEndian32(rom_, kExtraMemoryField + 8);
        if (start <= end && end < kCartridgeArea) {
            const std::uint8_t lanes = rom_[kExtraMemoryField + 2] & 0x18;
            // The SRAM's chip select covers whole words, whichever lanes the chip drives.
            sramStart_ = start & ~1u;
            // A range of 0x200001 to 0x20FFFF becomes 0x200000 up to but excluding 0x210000. sram_
            // then has slots for both lanes, which keeps indexing a plain subtraction even when
            // one lane is not driven.
            sramEnd_ = (end | 1u) + 1;
            sramEvenLane_ = lanes != kLaneOddOnly;
            sramOddLane_ = lanes != kLaneEvenOnly;
            sramSharesRom_ = start < rom_.size();
            sram_.assign(sramEnd_ - sramStart_, 0x00);
        }
    }
}

std::unique_ptr<Adapter> MegaDriveCartridge::create(std::vector<std::uint8_t> rom, const std::string& mapper,
                                                    std::string& error) {
    MdLayout layout = MdLayout::UpperPartAtTop;
    if (!layoutNamed(mapper, layout)) {
        error =
            "a Mega Drive cartridge takes no mapper name, only the layout of a ROM whose size is not a power of "
            "two: top, rows or open";
        return nullptr;
    }
    if (rom.empty()) {
        error = "the Mega Drive ROM is empty";
        return nullptr;
    }
    if (rom.size() % 2 != 0) {
        error = "a Mega Drive ROM holds whole 16-bit words: its size must be even";
        return nullptr;
    }
    if (rom.size() > kMaxRomSize) {
        error = "a Mega Drive ROM can hold at most 32 MB (64 pages of the bank registers)";
        return nullptr;
    }
    return std::make_unique<MegaDriveCartridge>(std::move(rom), layout);
}

// Pairs names and layouts by index, so kLayouts must keep the order of kLayoutNames. An unknown
// name leaves layout untouched.
bool MegaDriveCartridge::layoutNamed(const std::string& name, MdLayout& layout) {
    constexpr MdLayout kLayouts[] = {MdLayout::UpperPartAtTop, MdLayout::ChipRows, MdLayout::OpenPastEnd};
    if (name.empty()) {
        layout = MdLayout::UpperPartAtTop;
        return true;
    }
    for (std::size_t i = 0; i < std::size(kLayouts); ++i) {
        if (name == kLayoutNames[i]) {
            layout = kLayouts[i];
            return true;
        }
    }
    return false;
}

bool MegaDriveCartridge::command(const std::uint8_t* block) {
    if (block[2] != kBusWriteOperation) {
        return false;
    }
    const std::uint32_t address = static_cast<std::uint32_t>(block[3]) | (static_cast<std::uint32_t>(block[4]) << 8) |
                                  (static_cast<std::uint32_t>(block[5]) << 16) |
                                  (static_cast<std::uint32_t>(block[6]) << 24);
    const std::uint16_t value = static_cast<std::uint16_t>(block[9] | (block[10] << 8));
    busWrite(address, value);
    return true;
}

// Control and bank register addresses are tested first and return even when the cartridge lacks
// the feature, so such a write does not reach the SRAM.
void MegaDriveCartridge::busWrite(std::uint32_t address, std::uint16_t value) {
    // The cartridge sees word addresses: a write to an odd address is the word holding it.
    const std::uint32_t word = address & ~1u;
    const std::uint8_t oddByte = static_cast<std::uint8_t>(value & 0xFF);
    // The bus is big-endian: 0x1234 written at 0x200000 puts 0x12 at the even address and 0x34 at
    // the odd one. An SRAM on the odd lane alone keeps just 0x34.
    const std::uint8_t evenByte = static_cast<std::uint8_t>(value >> 8);
    const std::uint32_t oddAddress = word + 1;

    if (oddAddress == kSramControlRegister) {
        if (hasSram() && sramSharesRom_) {
            sramControl_ = oddByte;
        }
        return;
    }
    if (oddAddress >= kFirstBankRegister && oddAddress <= kLastBankRegister) {
        if (hasBankRegisters()) {
            // The + 1 skips window 0, which no register reaches, so it keeps page 0. The first
            // register sets window 1, and the mask limits a page to 0-63.
            pages_[(oddAddress - kFirstBankRegister) / 2 + 1] = oddByte & 0x3F;
        }
        return;
    }
    if ((sramControl_ & kSramWriteProtectBit) == 0) {
        for (std::uint32_t at : {word, oddAddress}) {
            if (sramMapped(at) && sramLane(at)) {
                sram_[at - sramStart_] = at == word ? evenByte : oddByte;
            }
        }
    }
}

// SRAM that starts past the ROM's end needs no enabling; SRAM that starts within the ROM appears
// only while bit 0 of the control byte is set.
bool MegaDriveCartridge::sramMapped(std::uint64_t address) const {
    if (!hasSram() || address < sramStart_ || address >= sramEnd_) {
        return false;
    }
    return !sramSharesRom_ || (sramControl_ & kSramMappedBit) != 0;
}

bool MegaDriveCartridge::sramLane(std::uint64_t address) const {
    return (address & 1) ? sramOddLane_ : sramEvenLane_;
}

std::uint8_t MegaDriveCartridge::romByte(std::uint64_t romOffset) const {
    return rom_[RomMirror::offset(romOffset, rom_.size())];
}

// True for ChipRows, for bank registers and for power-of-two sizes, so the other two layouts
// matter only for an unbanked ROM of another size.
bool MegaDriveCartridge::mirrorsAsChips() const {
    const std::uint64_t size = rom_.size();
    return layout_ == MdLayout::ChipRows || hasBankRegisters() || RomMirror::powerOfTwoCeiling(size) == size;
}

std::uint8_t MegaDriveCartridge::unbankedRomByte(std::uint64_t address) const {
    if (mirrorsAsChips()) {
        return romByte(address);
    }
    const std::uint64_t size = rom_.size();
    // For a 2.5 MB ROM (0x280000) the ceiling is 0x400000 and lower is 0x200000. With the upper
    // part at the top, the remaining 0x80000 bytes fill the last 0x80000 of the cartridge area,
    // and the gap between reads 0xFF.
    const std::uint64_t lower = RomMirror::powerOfTwoCeiling(size) / 2;
    if (layout_ == MdLayout::OpenPastEnd || address < lower) {
        return address < size ? rom_[address] : 0xFF;
    }
    const std::uint64_t upperStart = kCartridgeArea - (size - lower);
    return address >= upperStart ? rom_[lower + (address - upperStart)] : 0xFF;
}

std::uint8_t MegaDriveCartridge::busByte(std::uint64_t address) const {
    if (address >= kCartridgeArea) {
        return 0xFF;
    }
    if (sramMapped(address)) {
        return sramLane(address) ? sram_[address - sramStart_] : 0xFF;
    }
    if (!hasBankRegisters()) {
        return unbankedRomByte(address);
    }
    const std::uint64_t page = pages_[address / kBankPageSize];
    return romByte(page * kBankPageSize + address % kBankPageSize);
}

void MegaDriveCartridge::readWindow(std::uint64_t offset, std::uint8_t* destination, std::size_t count) {
    const bool sramShown = hasSram() && (!sramSharesRom_ || (sramControl_ & kSramMappedBit) != 0);
    std::size_t done = 0;
    while (done < count) {
        const std::uint64_t address = offset + done;
        const std::size_t left = count - done;
        if (address >= kCartridgeArea) {
            // Open bus up to the end of the address space, where the address wraps to 0.
            const std::size_t run = static_cast<std::size_t>(std::min<std::uint64_t>(left, 0 - address));
            // Unsigned 0 - address is the distance to 2^64: at 2^64 - 16 the run is at most 16
            // bytes, and address then continues at 0. As address is nonzero here, the run is never
            // empty.
            std::memset(destination + done, 0xFF, run);
            done += run;
            continue;
        }
        // The first address at which the source may change: the area's end, the start of an SRAM
        // range ahead or the current page's end, whichever is nearest.
        std::uint64_t end = kCartridgeArea;
        if (sramShown && address >= sramStart_ && address < sramEnd_) {
            const std::size_t run = static_cast<std::size_t>(std::min<std::uint64_t>(left, sramEnd_ - address));
            for (std::size_t i = 0; i < run; ++i) {
                destination[done + i] = busByte(address + i);
            }
            done += run;
            continue;
        }
        if (sramShown && address < sramStart_) {
            end = sramStart_;
        }
        std::uint64_t romAddress = address;
        if (hasBankRegisters()) {
            end = std::min(end, (address / kBankPageSize + 1) * kBankPageSize);
            romAddress = pages_[address / kBankPageSize] * kBankPageSize + address % kBankPageSize;
        }
        const std::size_t run = static_cast<std::size_t>(std::min<std::uint64_t>(left, end - address));
        // With bank registers mirrorsAsChips() is true, so this byte loop runs only unbanked and
        // may use the bus address instead of romAddress.
        if (!mirrorsAsChips()) {
            for (std::size_t i = 0; i < run; ++i) {
                destination[done + i] = unbankedRomByte(address + i);
            }
            done += run;
            continue;
        }
        RomMirror::copy(rom_.data(), rom_.size(), romAddress, destination + done, run);
        done += run;
    }
}

}  // namespace emu
