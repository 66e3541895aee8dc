/*
 * Carries the reader's window reads and bus write commands to one MSX cartridge, or answers for an
 * empty slot. create() builds the board by name through MsxBoards; after that command() and
 * readWindow() cut addresses to sixteen bits and pass them on. Without a cartridge, byte writes
 * are accepted and dropped and reads give 0xFF.
 */
#include "emulator/cartridges/MsxAdapter.h"

#include "emulator/cartridges/MsxBoards.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace emu {

namespace {
constexpr std::uint64_t kAddressLines = 0xFFFF;
}

MsxAdapter::MsxAdapter(std::unique_ptr<MsxCartridge> cartridge) : cartridge_(std::move(cartridge)) {}

std::unique_ptr<Adapter> MsxAdapter::create(std::vector<std::uint8_t> rom, const std::string& mapper,
                                            std::string& error) {
    if (mapper == "empty") {
        return std::make_unique<MsxAdapter>(nullptr);
    }
    auto cartridge = MsxBoards::make(mapper.empty() ? "plain" : mapper, std::move(rom), error);
    if (!cartridge) {
        return nullptr;
    }
    return std::make_unique<MsxAdapter>(std::move(cartridge));
}

bool MsxAdapter::command(const std::uint8_t* block) {
    if (block[2] != kWriteByte) {
        return false;
    }
    // The address is little-endian: bytes 00 80 00 00 give 0x8000.
    std::uint32_t address = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        address |= static_cast<std::uint32_t>(block[kAddressOffset + i]) << (8 * i);
    }
    if (cartridge_) {
        cartridge_->write(static_cast<std::uint16_t>(address & kAddressLines), block[kValueOffset]);
    }
    return true;
}

void MsxAdapter::readWindow(std::uint64_t offset, std::uint8_t* destination, std::size_t count) {
    if (!cartridge_) {
        std::memset(destination, 0xFF, count);
        return;
    }
    std::size_t done = 0;
    while (done < count) {
        // Up to where the sixteen address lines wrap.
        const auto address = static_cast<std::uint16_t>((offset + done) & kAddressLines);
        // Ending the run at 0xFFFF keeps readRun() from being asked to cross the top: offset
        // 0xFFFE with count 4 becomes two bytes at 0xFFFE, then two at 0x0000.
        const std::size_t run = std::min<std::size_t>(count - done, kAddressLines + 1 - address);
        cartridge_->readRun(address, destination + done, run);
        done += run;
    }
}

}  // namespace emu
