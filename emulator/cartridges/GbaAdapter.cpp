/*
 * Turns the reader's read command into a latched ROM address and serves each later window read as
 * a cartridge burst computed from that address and the offset.
 */
#include "GbaAdapter.h"

#include <utility>

namespace emu {

std::unique_ptr<Adapter> GbaAdapter::fromRom(std::vector<std::uint8_t> rom, const std::string& mapper,
                                             std::string& error) {
    if (!mapper.empty()) {
        error = "Game Boy Advance cartridges have no mapper to choose.";
        return nullptr;
    }
    if (rom.empty()) {
        error = "The Game Boy Advance ROM image is empty.";
        return nullptr;
    }
    return std::make_unique<GbaAdapter>(GbaCartridge(std::move(rom)));
}

GbaAdapter::GbaAdapter(GbaCartridge cartridge) : cartridge_(std::move(cartridge)) {}

bool GbaAdapter::command(const std::uint8_t* block) {
    // Refusing another operation leaves the earlier latched address in force.
    if (block[2] != kRomRead) {
        return false;
    }
    readAddress_ = static_cast<std::uint32_t>(block[4]) | (static_cast<std::uint32_t>(block[5]) << 8) |
                   (static_cast<std::uint32_t>(block[6]) << 16) | (static_cast<std::uint32_t>(block[7]) << 24);
    return true;
}

void GbaAdapter::readWindow(std::uint64_t offset, std::uint8_t* destination, std::size_t count) {
    // Reaching window offset W means W bytes of sequential reads after the latched address.
    const std::uint64_t position = (readAddress_ & 1) + offset;
    const std::uint32_t latched = readAddress_ >> 1;
    const std::uint32_t upper = latched & GbaCartridge::kHalfwordAddressMask & ~GbaCartridge::kCounterMask;
    // Only the low 16 bits of the halfword address advance. With readAddress_ 0x1FFFF and offset
    // 1, position is 2, latched is 0xFFFF and the counter wraps to 0, so the burst starts at byte
    // 0 of the same 128 KB block.
    const auto counter = static_cast<std::uint32_t>((latched + position / 2) & GbaCartridge::kCounterMask);
    cartridge_.readBurst(upper | counter, static_cast<unsigned>(position % 2), destination, count);
}

}  // namespace emu
