/*
 * Answers reads and writes on a 64 KB cartridge address space by turning each address into an
 * offset in a ROM or RAM array. Writes change control_, slotRegisters_ or the cartridge RAM, and
 * mapped reads consult that state anew, so a bank switch shows on the next read. bankInSlot() is
 * the shared step from a slot to a ROM bank. The byte read and the block read decode addresses
 * separately and must agree on the mapping, so a change to one usually needs a change to the
 * other.
 */
#include "emulator/cartridges/SmsCartridge.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace emu {

namespace {

constexpr std::uint16_t kFixedFirstBytes = 0x0400;  // interrupt vectors, never banked
constexpr std::uint16_t kCartridgeEnd = 0xC000;     // 0xC000-0xFFFF is console RAM
constexpr std::uint8_t kBankNumberMask = 0x3F;      // six register bits: 1 MB
constexpr std::uint8_t kRamInSlot2 = 0x08;
constexpr std::uint8_t kRamInConsoleArea = 0x10;
constexpr std::uint8_t kRamBankSelect = 0x04;
constexpr std::uint8_t kBankShiftBits = 0x03;

// Bank shift (0xFFFC bits 1-0) adds an offset to every slot's bank number.
constexpr std::uint8_t kBankShift[4] = {0x00, 0x18, 0x10, 0x08};

// A false slotBanked[n] pins slot n to bank n: neither its register nor the bank shift moves it.
struct RevisionTraits {
    SegaMapperRevision revision;
    bool slotBanked[3];
};

constexpr RevisionTraits kRevisions[] = {
    {SegaMapperRevision::Full, {true, true, true}},
    {SegaMapperRevision::Slot2Only, {false, false, true}},
};

// An unlisted revision falls back to the first row, so Full has to stay first in the table.
const RevisionTraits& traitsOf(SegaMapperRevision revision) {
    for (const RevisionTraits& traits : kRevisions) {
        if (traits.revision == revision) {
            return traits;
        }
    }
    return kRevisions[0];
}

}  // namespace

SmsCartridge::SmsCartridge(std::vector<std::uint8_t> rom, std::size_t ramSize, SegaMapperRevision revision,
                           SmsMapper mapper, SmsPastRom pastRom)
    : rom_(std::move(rom)), ram_(ramSize, 0xA5), revision_(revision), mapper_(mapper), pastRom_(pastRom) {
    // BySize is resolved once, here, and must be settled before reset(), which picks the starting
    // banks by mapper. A ROM of exactly 0xC000 bytes still gets None; one byte more gets Sega.
    if (mapper_ == SmsMapper::BySize) {
        mapper_ = rom_.size() > kMaxUnmappedRom ? SmsMapper::Sega : SmsMapper::None;
    }
    reset();
}

// Only the mapper registers go back to their starting values; ram_ keeps its contents.
void SmsCartridge::reset() {
    control_ = 0;
    slotRegisters_[0] = 0;
    slotRegisters_[1] = 1;
    // The Codemasters mapper starts slot 2 on bank 0, not 2.
    slotRegisters_[2] = mapper_ == SmsMapper::Codemasters ? 0 : 2;
}

std::size_t SmsCartridge::bankInSlot(int slot) const {
    // Rounding up counts a partial last bank: 40 KB gives 3 banks, the third only half filled.
    const std::size_t banks = (rom_.size() + kBankSize - 1) / kBankSize;
    if (banks == 0 || slot < 0 || slot > 2) {
        return 0;
    }
    if (mapper_ == SmsMapper::None) {
        return static_cast<std::size_t>(slot) % banks;
    }
    if (mapper_ == SmsMapper::Codemasters) {
        return slotRegisters_[slot] % banks;
    }
    if (!traitsOf(revision_).slotBanked[slot]) {
        return static_cast<std::size_t>(slot) % banks;
    }
    // The mask comes before the shift, so the sum can exceed 0x3F; the modulo then wraps it to the
    // ROM. With control bits 1-0 at 1 and a register of 2, the number is 2 + 0x18 = 26, which on a
    // 128 KB ROM (8 banks) selects bank 2.
    const unsigned number = (slotRegisters_[slot] & kBankNumberMask) + kBankShift[control_ & kBankShiftBits];
    return number % banks;
}

std::uint8_t SmsCartridge::read(std::uint16_t address) const {
    if (rom_.empty()) {
        return kOpenBus;
    }
    switch (mapper_) {
        case SmsMapper::Codemasters:
            return readCodemasters(address);
        case SmsMapper::Sega:
            return readMapped(address);
        default: {
            if (address >= kCartridgeEnd) {
                return kOpenBus;
            }
            std::uint8_t value = kOpenBus;
            copyUnmapped(address, &value, 1);
            return value;
        }
    }
}

std::uint8_t SmsCartridge::readCodemasters(std::uint16_t address) const {
    if (address >= kCartridgeEnd) {
        return kOpenBus;
    }
    // No fixed first 1 KB: slot 0 is banked whole.
    const std::size_t offset = bankInSlot(address / kBankSize) * kBankSize + (address % kBankSize);
    return offset < rom_.size() ? rom_[offset] : kOpenBus;
}

std::uint8_t SmsCartridge::readMapped(std::uint16_t address) const {
    if (address < kFixedFirstBytes) {
        return address < rom_.size() ? rom_[address] : kOpenBus;
    }
    if (address >= kCartridgeEnd) {
        // The RAM bank select bit plays no part here: this area shows RAM from offset 0 on.
        return (control_ & kRamInConsoleArea) ? readRam(address - kCartridgeEnd) : kOpenBus;
    }
    const int slot = address / kBankSize;
    if (slot == 2 && (control_ & kRamInSlot2)) {
        // With control_ at 0x0C, address 0x8010 becomes RAM offset 0x4010; readRam() wraps that to
        // 0x0010 on an 8 KB RAM.
        const std::size_t ramBank = (control_ & kRamBankSelect) ? kBankSize : 0;
        return readRam(ramBank + (address - 2 * kBankSize));
    }
    const std::size_t offset = bankInSlot(slot) * kBankSize + (address % kBankSize);
    return offset < rom_.size() ? rom_[offset] : kOpenBus;
}

// Gives the same bytes as repeated single reads, but copies whole runs where the mapping is
// constant. A Sega read of 0x4000 bytes from 0x0300 splits into 0x0300-0x03FF, 0x0400-0x3FFF and
// 0x4000-0x42FF.
void SmsCartridge::read(std::uint16_t address, std::uint8_t* destination, std::size_t count) const {
    // Held wider than 16 bits so that an end of 0x10000 does not wrap to 0 and end the loop early.
    std::size_t at = address;
    const std::size_t end = at + count;
    while (at < end) {
        // Runs end where the mapping can change: the fixed first 1 KB, each 16 KB slot, the
        // console area.
        std::size_t runEnd = std::min(end, (at / kBankSize + 1) * kBankSize);
        if (at < kFixedFirstBytes) {
            runEnd = std::min<std::size_t>(runEnd, kFixedFirstBytes);
        }
        const std::size_t run = runEnd - at;
        const int slot = static_cast<int>(at / kBankSize);
        std::uint8_t* out = destination + (at - address);
        if (rom_.empty()) {
            std::memset(out, kOpenBus, run);
        } else if (mapper_ == SmsMapper::Codemasters || mapper_ == SmsMapper::Sega) {
            if (mapper_ == SmsMapper::Sega && at < kFixedFirstBytes) {
                copyRom(at, out, run);
            } else if (at >= kCartridgeEnd || (mapper_ == SmsMapper::Sega && slot == 2 && (control_ & kRamInSlot2))) {
                // RAM wraps at its own size and may be absent, so these runs go through the
                // single-byte read, which handles both.
                for (std::size_t i = 0; i < run; ++i) {
                    out[i] = read(static_cast<std::uint16_t>(at + i));
                }
            } else {
                copyRom(bankInSlot(slot) * kBankSize + at % kBankSize, out, run);
            }
        } else if (at < kCartridgeEnd) {
            copyUnmapped(at, out, run);
        } else {
            std::memset(out, kOpenBus, run);
        }
        at = runEnd;
    }
}

void SmsCartridge::copyRom(std::size_t offset, std::uint8_t* destination, std::size_t count) const {
    // The comparison keeps the subtraction from wrapping when offset lies beyond the ROM; the
    // whole run is then open bus.
    const std::size_t available = offset < rom_.size() ? std::min(count, rom_.size() - offset) : 0;
    if (available > 0) {
        std::memcpy(destination, rom_.data() + offset, available);
    }
    std::memset(destination + available, kOpenBus, count - available);
}

void SmsCartridge::copyUnmapped(std::size_t address, std::uint8_t* destination, std::size_t count) const {
    if (pastRom_ == SmsPastRom::OpenBus) {
        copyRom(address, destination, count);
        return;
    }
    // Each piece stops at the ROM's end and the next starts again at its beginning: on a 32 KB
    // ROM, address 0x8000 reads offset 0. The ROM must not be empty, or the modulo divides by
    // zero; both read() functions check that first.
    for (std::size_t i = 0; i < count;) {
        const std::size_t offset = (address + i) % rom_.size();
        const std::size_t piece = std::min(count - i, rom_.size() - offset);
        std::memcpy(destination + i, rom_.data() + offset, piece);
        i += piece;
    }
}

std::uint8_t SmsCartridge::readRam(std::size_t offset) const {
    // With no RAM on the board the mapper still deselects the ROM: nothing answers.
    return ram_.empty() ? kOpenBus : ram_[offset % ram_.size()];
}

void SmsCartridge::writeRam(std::size_t offset, std::uint8_t value) {
    if (!ram_.empty()) {
        ram_[offset % ram_.size()] = value;
    }
}

void SmsCartridge::write(std::uint16_t address, std::uint8_t value) {
    if (mapper_ == SmsMapper::None) {
        return;  // a bare ROM ignores writes
    }
    if (mapper_ == SmsMapper::Codemasters) {
        // One register at the first byte of each slot; nothing mirrors them into console RAM.
        // Bit 7 of the slot 1 register (cartridge RAM on one game) is not modelled.
        if (address < kCartridgeEnd && address % kBankSize == 0) {
            slotRegisters_[address / kBankSize] = value;
        }
        return;
    }
    // Slot 2 writes reach the RAM only while it is mapped there. Otherwise they fall through to
    // the switch, which ignores them.
    if (address >= 2 * kBankSize && address < kCartridgeEnd && (control_ & kRamInSlot2)) {
        const std::size_t ramBank = (control_ & kRamBankSelect) ? kBankSize : 0;
        writeRam(ramBank + (address - 2 * kBankSize), value);
        return;
    }
    // There is no return after this write because the registers lie in the same area: a write to
    // 0xFFFC stores the byte in RAM and also loads control_. The test uses the old control_, so
    // the write that turns this mapping on is not itself stored.
    if (address >= kCartridgeEnd && (control_ & kRamInConsoleArea)) {
        writeRam(address - kCartridgeEnd, value);
    }
    switch (address) {
        case kControlRegister:
            control_ = value;
            break;
        case kSlot0Register:
            slotRegisters_[0] = value;
            break;
        case kSlot1Register:
            slotRegisters_[1] = value;
            break;
        case kSlot2Register:
            slotRegisters_[2] = value;
            break;
        default:
            break;  // ROM area: no effect on retail boards
    }
}

}  // namespace emu
