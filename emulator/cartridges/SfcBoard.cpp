/*
 * Holds the ROM and RAM images the boards share and the rules for reading them outside their
 * sizes. readRun() asks the subclass's romStretch() where ROM lies, copies those bytes through
 * copyRom() and sends the other addresses through read(). So a subclass must keep romStretch() and
 * read() in agreement, or block reads and single reads would differ.
 */
#include "emulator/cartridges/SfcBoard.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "emulator/RomMirror.h"

namespace emu {

SfcBoard::SfcBoard(std::vector<std::uint8_t> rom, std::vector<std::uint8_t> ram)
    : rom_(std::move(rom)), ram_(std::move(ram)) {}

void SfcBoard::write(std::uint32_t, std::uint8_t) {}

void SfcBoard::readRun(std::uint32_t address, std::uint8_t* destination, std::size_t count) const {
    while (count > 0) {
        std::uint32_t romAddress = 0;
        std::uint32_t bytes = 0;
        // An address that romStretch() declines moves the loop on by one byte. A romStretch() that
        // returns true must give at least 1 byte, or the loop would not end.
        std::size_t done = 1;
        if (romStretch(address, romAddress, bytes)) {
            done = std::min<std::size_t>(count, bytes);
            copyRom(romAddress, destination, done);
        } else {
            *destination = read(address);
        }
        address += static_cast<std::uint32_t>(done);
        destination += done;
        count -= done;
    }
}

bool SfcBoard::romStretch(std::uint32_t, std::uint32_t&, std::uint32_t&) const {
    return false;
}

bool SfcBoard::openBusAt(std::uint64_t romAddress) const {
    // A 3 MB ROM has a 4 MB space, so open bus starts at 0x400000; 0x300000-0x3FFFFF still
    // repeats.
    return pastRom_ == PastRom::OpenBus && romAddress >= RomMirror::powerOfTwoCeiling(rom_.size());
}

void SfcBoard::copyRom(std::uint32_t romAddress, std::uint8_t* destination, std::size_t count) const {
    if (rom_.empty()) {
        std::memset(destination, kOpenBus, count);
        return;
    }
    if (pastRom_ == PastRom::OpenBus) {
        const std::uint64_t space = RomMirror::powerOfTwoCeiling(rom_.size());
        // A run may cross the end of the space: 0x8000 bytes starting 0x1000 below it copy 0x1000
        // from ROM and fill 0x7000 with open bus.
        const std::size_t inside =
            romAddress >= space ? 0 : static_cast<std::size_t>(std::min<std::uint64_t>(count, space - romAddress));
        RomMirror::copy(rom_.data(), rom_.size(), romAddress, destination, inside);
        std::memset(destination + inside, kOpenBus, count - inside);
        return;
    }
    RomMirror::copy(rom_.data(), rom_.size(), romAddress, destination, count);
}

std::uint8_t SfcBoard::romAt(std::uint32_t romAddress) const {
    if (rom_.empty() || openBusAt(romAddress)) {
        return kOpenBus;
    }
    if (romAddress < rom_.size()) {
        return rom_[romAddress];
    }
    return rom_[RomMirror::offset(romAddress, rom_.size())];
}

std::uint8_t SfcBoard::ramAt(std::uint32_t ramAddress) const {
    if (ram_.empty()) {
        return kOpenBus;
    }
    // With 2 KB of RAM, address 0x0900 reaches byte 0x0100.
    return ram_[ramAddress % ram_.size()];
}

void SfcBoard::setRamAt(std::uint32_t ramAddress, std::uint8_t value) {
    if (!ram_.empty()) {
        ram_[ramAddress % ram_.size()] = value;
    }
}

}  // namespace emu
