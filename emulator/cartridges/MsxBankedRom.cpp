/*
 * Turns slot addresses into ROM bytes for a board described by a Layout. A write that hits a
 * register stores a bank number for one window; a read finds the window, follows its mirror entry
 * to a stored bank and takes the byte from there, or 0xFF where no bank answers. The ROM's size is
 * applied on reading, not when the bank is stored.
 */
#include "emulator/cartridges/MsxBankedRom.h"

#include <cstring>
#include <utility>

#include "emulator/RomMirror.h"

namespace emu {

MsxBankedRom::MsxBankedRom(std::vector<std::uint8_t> rom, const Layout& layout)
    : rom_(std::move(rom)), layout_(layout) {
    reset();
}

void MsxBankedRom::reset() {
    bank_ = layout_.resetBank;
}

const MsxBankedRom::Register* MsxBankedRom::registerAt(std::uint16_t address) const {
    for (std::size_t i = 0; i < layout_.registerCount; ++i) {
        const Register& r = layout_.registers[i];
        if ((address & r.mask) == r.match) {
            return &r;
        }
    }
    return nullptr;
}

int MsxBankedRom::boardBank(int value) const {
    switch (layout_.rule) {
        case BankRule::FiveBitsOpen:
            return value & 0x1F;
        case BankRule::RTypeMask:
            // 0x1F gives 0x17 and 0x18 gives 0x10, while 0x0F stays 0x0F.
            return (value & 0x10) ? (value & 0x17) : (value & 0x0F);
        case BankRule::TwoBits:
            return value & 0x03;
        case BankRule::FourBits:
            return value & 0x0F;
        case BankRule::Wrap:
            break;
    }
    return value;
}

void MsxBankedRom::write(std::uint16_t address, std::uint8_t value) {
    if (const Register* r = registerAt(address)) {
        selectBank(r->window, boardBank(value));
    }
}

// The mirror is followed one step: in the Konami layout 0xC000 is window 6, which shows the bank
// of window 4.
int MsxBankedRom::bankAt(std::uint16_t address) const {
    return bank_[layout_.showsWindow[windowOf(address)]];
}

const std::uint8_t* MsxBankedRom::bankData(int bank) const {
    if (bank < 0) {
        return nullptr;
    }
    std::size_t b = static_cast<std::size_t>(bank);
    const std::size_t count = bankCount();
    // With 24 banks the mask is 31: bank 33 becomes 1, while bank 26 stays past the end and yields
    // null.
    if (b >= count && layout_.rule != BankRule::FiveBitsOpen) {
        // Address lines above the ROM are not connected; a size that is no power of two
        // leaves a hole that reads open.
        b &= RomMirror::powerOfTwoCeiling(count) - 1;
    }
    if (b >= count) {
        return nullptr;
    }
    return rom_.data() + b * layout_.bankSize;
}

std::uint8_t MsxBankedRom::romByte(int bank, std::size_t offset) const {
    const std::uint8_t* data = bankData(bank);
    return data ? data[offset] : 0xFF;
}

std::uint8_t MsxBankedRom::read(std::uint16_t address) const {
    return romByte(bankAt(address), address % layout_.bankSize);
}

void MsxBankedRom::readRun(std::uint16_t address, std::uint8_t* destination, std::size_t count) const {
    forEachWindow(address, destination, count, [this](std::uint16_t at, std::uint8_t* out, std::size_t bytes) {
        const std::uint8_t* data = bankData(bankAt(at));
        if (data) {
            // The piece ends inside its window, so the copy cannot run past the bank.
            std::memcpy(out, data + at % layout_.bankSize, bytes);
        } else {
            std::memset(out, 0xFF, bytes);
        }
    });
}

}  // namespace emu
