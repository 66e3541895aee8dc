/*
 * Computes what a cartridge bus address reads as: ROM, the repeated 1 MB ROM, the EEPROM's ready
 * bit or floating lines. A burst is cut where the 16-bit counter wraps; each piece takes its
 * leading bytes straight from ROM and leaves the rest to a path that tells mirror, EEPROM and open
 * bus apart. That pass fills in counted addresses, and the other undriven-line options overwrite
 * them in a second pass. The mirror and EEPROM limits are tested in several places, which must
 * agree.
 */
#include "GbaCartridge.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

#include "emulator/RomMirror.h"

namespace emu {

// rom_ is declared before save_, so it is initialised first and the scan sees the moved-in image;
// swapping the two members would scan an unconstructed vector.
GbaCartridge::GbaCartridge(std::vector<std::uint8_t> rom) : rom_(std::move(rom)), save_(saveNamedIn(rom_)) {}

GbaCartridge::GbaCartridge(std::vector<std::uint8_t> rom, Save save) : rom_(std::move(rom)), save_(save) {}

GbaCartridge::Save GbaCartridge::saveNamedIn(const std::vector<std::uint8_t>& rom) {
    struct Name {
        const char* text;
        Save save;
    };
    static const Name kNames[] = {{"EEPROM_V", Save::Eeprom}, {"SRAM_F_V", Save::Sram},    {"SRAM_V", Save::Sram},
                                  {"FLASH1M_V", Save::Flash}, {"FLASH512_V", Save::Flash}, {"FLASH_V", Save::Flash}};
    // Table order decides, not position in the ROM: an image holding both EEPROM_V and FLASH_V
    // counts as EEPROM even if FLASH_V comes first.
    for (const Name& name : kNames) {
        const std::size_t length = std::strlen(name.text);
        // Only offsets that are multiples of 4 are tried, and the bound keeps the comparison
        // inside the image, however short it is.
        for (std::size_t at = 0; at + length <= rom.size(); at += 4) {
            if (rom[at] == static_cast<std::uint8_t>(name.text[0]) &&
                std::memcmp(rom.data() + at, name.text, length) == 0) {
                return name.save;
            }
        }
    }
    return Save::None;
}

const char* GbaCartridge::name(Undriven undriven) {
    switch (undriven) {
        case Undriven::CountedAddress:
            return "address per halfword";
        case Undriven::HeldValue:
            return "value held";
        case Undriven::PulledHigh:
            return "pulled high";
    }
    return "";
}

GbaCartridge::Driven GbaCartridge::drivenAt(std::size_t byte) const {
    if (byte < romAnswers() || (rom_.size() == kMirroredRomBytes && byte < kMirrorSpan)) {
        return Driven::All;
    }
    if (save_ == Save::Eeprom) {
        const std::size_t eepromStart = rom_.size() <= kEepromUpperStart ? kEepromUpperStart : kEepromTopStart;
        if (byte >= eepromStart) {
            return Driven::D0;
        }
    }
    return byte < rom_.size() ? Driven::All : Driven::None;
}

std::size_t GbaCartridge::romAnswers() const {
    if (save_ == Save::Eeprom && rom_.size() > kEepromUpperStart) {
        return std::min(rom_.size(), kEepromTopStart);
    }
    // A 1 MB ROM answers nothing directly, so its reads all go through the outside path, which
    // applies the repeat up to 4 MB.
    return rom_.size() == kMirroredRomBytes ? 0 : rom_.size();
}

std::uint8_t GbaCartridge::outsideByte(std::size_t byte) const {
    // Nothing drives D1-D15 (or, past the ROM, any line): they keep the address the console
    // drove, the low 16 bits of the halfword address.
    const auto openBus = static_cast<std::uint16_t>((byte / 2) & kCounterMask);
    // Byte 0x1002468 is halfword 0x801234, whose low 16 bits are 0x1234: the even byte floats at
    // 0x34, the odd byte 0x1002469 at 0x12. Where the EEPROM answers, the even byte becomes 0x35.
    const std::uint8_t floating = static_cast<std::uint8_t>(byte % 2 == 0 ? openBus & 0xFF : openBus >> 8);
    if (rom_.size() == kMirroredRomBytes && byte < kMirrorSpan) {
        return rom_[byte % kMirroredRomBytes];
    }
    const bool eeprom = save_ == Save::Eeprom && ((rom_.size() <= kEepromUpperStart && byte >= kEepromUpperStart) ||
                                                  (rom_.size() > kEepromUpperStart && byte >= kEepromTopStart));
    if (eeprom && byte % 2 == 0) {
        return static_cast<std::uint8_t>(floating | 0x01);  // D0: idle, ready
    }
    if (byte < rom_.size()) {
        return eeprom ? floating : rom_[byte];
    }
    return floating;
}

void GbaCartridge::copyOutside(std::size_t byte, std::uint8_t* destination, std::size_t count) const {
    std::size_t eepromStart = SIZE_MAX;
    if (save_ == Save::Eeprom) {
        eepromStart = rom_.size() <= kEepromUpperStart ? kEepromUpperStart : kEepromTopStart;
    }
    while (count > 0) {
        const bool eeprom = byte >= eepromStart;
        // The EEPROM range runs to the top of the address space, so a run inside it needs no cut;
        // any other run stops where that range starts. The branches below shorten it further at
        // the end of the mirror or the ROM.
        std::size_t run = eeprom ? count : std::min(count, eepromStart - byte);
        if (rom_.size() == kMirroredRomBytes && byte < kMirrorSpan) {
            run = std::min(run, kMirrorSpan - byte);
            RomMirror::copyRepeating(rom_.data(), kMirroredRomBytes, byte, destination, run);
        } else if (!eeprom && byte < rom_.size()) {
            run = std::min(run, rom_.size() - byte);
            std::memcpy(destination, rom_.data() + byte, run);
        } else {
            for (std::size_t i = 0; i < run; ++i) {
                const std::size_t at = byte + i;
                const auto openBus = static_cast<std::uint16_t>((at / 2) & kCounterMask);
                auto floating = static_cast<std::uint8_t>(at % 2 == 0 ? openBus & 0xFF : openBus >> 8);
                if (eeprom && at % 2 == 0) {
                    floating |= 0x01;
                }
                destination[i] = floating;
            }
        }
        byte += run;
        destination += run;
        count -= run;
    }
}

std::uint16_t GbaCartridge::readHalfword(std::uint32_t halfwordAddress) const {
    const std::uint32_t address = halfwordAddress & kHalfwordAddressMask;
    const std::size_t byte = std::size_t{address} * 2;
    const std::size_t direct = romAnswers();
    const std::uint16_t low = byte < direct ? rom_[byte] : outsideByte(byte);
    const std::uint16_t high = byte + 1 < direct ? rom_[byte + 1] : outsideByte(byte + 1);
    return static_cast<std::uint16_t>(low | (high << 8));
}

void GbaCartridge::readBurst(std::uint32_t halfwordAddress, unsigned lane, std::uint8_t* destination,
                             std::size_t count) const {
    const std::uint32_t upper = halfwordAddress & kHalfwordAddressMask & ~kCounterMask;
    std::uint32_t counter = halfwordAddress & kCounterMask;
    lane &= 1;
    const unsigned firstLane = lane;
    std::size_t done = 0;
    while (done < count) {
        // One run: from the counter to its wrap, where the address jumps back by 128 KB.
        const std::size_t runBytes = std::min<std::size_t>(count - done, (kCounterMask + 1 - counter) * 2 - lane);
        // From halfword 0xFFFF with lane 1, the first run is (0x10000 - 0xFFFF) * 2 - 1 = 1 byte,
        // at 0x1FFFF; the next starts at byte 0, with upper unchanged.
        const std::size_t start = std::size_t{upper | counter} * 2 + lane;
        std::size_t fromRom = 0;
        const std::size_t direct = romAnswers();
        if (start < direct) {
            fromRom = std::min(runBytes, direct - start);
            std::memcpy(destination + done, rom_.data() + start, fromRom);
        }
        copyOutside(start + fromRom, destination + done + fromRom, runBytes - fromRom);
        done += runBytes;
        counter = 0;
        lane = 0;
    }
    if (undriven_ != Undriven::CountedAddress) {
        holdUndriven(halfwordAddress, firstLane, destination, count);
    }
}

// Walks the burst by halfword, remembering in bus what the lines last carried, and overwrites only
// halfwords that are not fully driven. destination must already hold the first pass of
// readBurst(), since driven halfwords are left as they are.
void GbaCartridge::holdUndriven(std::uint32_t halfwordAddress, unsigned lane, std::uint8_t* destination,
                                std::size_t count) const {
    const std::uint32_t upper = halfwordAddress & kHalfwordAddressMask & ~kCounterMask;
    const std::uint32_t first = halfwordAddress & kCounterMask;
    const auto addressOf = [&](std::size_t h) { return upper | ((first + h) & kCounterMask); };
    std::uint16_t bus = 0;
    bool busKnown = false;
    // Byte i of the burst is byte (lane + i) % 2 of halfword (lane + i) / 2.
    const std::size_t halfwords = (lane + count + 1) / 2;
    for (std::size_t h = 1; h < halfwords; ++h) {
        const Driven driven = drivenAt(std::size_t{addressOf(h)} * 2);
        if (driven == Driven::All) {
            busKnown = false;
            continue;
        }
        // Read through readHalfword() rather than from destination, which lacks the low byte of
        // the first halfword when lane is 1.
        if (!busKnown) {
            bus = readHalfword(addressOf(h - 1));
            busKnown = true;
        }
        const std::uint16_t floating = undriven_ == Undriven::HeldValue ? bus : 0xFFFF;
        const std::uint16_t value = driven == Driven::D0 ? static_cast<std::uint16_t>((floating & ~1u) | 1u) : floating;
        // Carrying the value on is what makes HeldValue hold: after a last ROM halfword of 0x1234,
        // open bus keeps reading 0x1234, while an EEPROM range reads 0x1235.
        bus = value;
        for (unsigned half = 0; half < 2; ++half) {
            const std::size_t at = h * 2 + half;
            // The last halfword may be only half wanted: with lane 0 and count 3, halfwords is 2
            // and the high byte of h = 1 falls outside destination.
            if (at >= lane && at - lane < count) {
                destination[at - lane] = static_cast<std::uint8_t>(half == 0 ? value & 0xFF : value >> 8);
            }
        }
    }
}

}  // namespace emu
