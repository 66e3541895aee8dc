/*
 * Builds a Game Boy cartridge from a ROM image and connects it to the reader's command blocks and
 * data window. The factory settles the controller and RAM size before handing the image over.
 * Afterwards, bus writes change the cartridge's state, and later window reads show the result, so
 * a bank must be selected before its bytes are read.
 */
#include "GbAdapter.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <utility>

namespace emu {

namespace {

constexpr std::size_t kHeaderEnd = 0x150;
constexpr std::size_t kCartridgeTypeOffset = 0x147;
constexpr std::size_t kRamSizeOffset = 0x149;

struct MapperName {
    const char* name;
    GbMapper mapper;
};

constexpr MapperName kMapperNames[] = {
    {"none", GbMapper::None}, {"mbc1", GbMapper::Mbc1},   {"mbc2", GbMapper::Mbc2}, {"mbc3", GbMapper::Mbc3},
    {"mbc5", GbMapper::Mbc5}, {"mbc1m", GbMapper::Mbc1m}, {"huc1", GbMapper::Huc1}, {"mmm01", GbMapper::Mmm01},
};

}  // namespace

std::unique_ptr<Adapter> GbAdapter::fromRom(std::vector<std::uint8_t> rom, const std::string& mapper,
                                            std::string& error) {
    // Also keeps the type and RAM size lookups below within the image.
    if (rom.size() < kHeaderEnd) {
        error = "A Game Boy ROM holds its header at 0x100-0x14F; this image is shorter.";
        return nullptr;
    }
    GbMapper controller = GbMapper::None;
    if (mapper.empty()) {
        if (!GbCartridge::mapperForType(rom[kCartridgeTypeOffset], controller)) {
            char text[96];
            std::snprintf(text, sizeof text, "Cartridge type 0x%02X names a controller that is not modelled.",
                          rom[kCartridgeTypeOffset]);
            error = text;
            return nullptr;
        }
    } else {
        // Names must match exactly, including case. A given name bypasses the header's type byte,
        // so an image with an unlisted type can still be loaded.
        const auto* row = std::find_if(std::begin(kMapperNames), std::end(kMapperNames),
                                       [&](const MapperName& candidate) { return mapper == candidate.name; });
        if (row == std::end(kMapperNames)) {
            error =
                "Unknown Game Boy controller \"" + mapper + "\" (none, mbc1, mbc2, mbc3, mbc5, mbc1m, huc1, mmm01).";
            return nullptr;
        }
        controller = row->mapper;
    }
    // Must be read before rom is moved into the cartridge. Codes outside the size table give 0,
    // and an MBC2 cartridge ignores this value in favour of its fixed RAM size.
    const std::size_t ramSize = GbCartridge::ramSizeForCode(rom[kRamSizeOffset]);
    return std::make_unique<GbAdapter>(GbCartridge(std::move(rom), controller, ramSize));
}

GbAdapter::GbAdapter(GbCartridge cartridge) : cartridge_(std::move(cartridge)) {}

bool GbAdapter::command(const std::uint8_t* block) {
    if (block[2] != kWriteByte) {
        return false;
    }
    // Low byte first: 0x00, 0x20 in the block addresses 0x2000.
    const auto address = static_cast<std::uint16_t>(block[3] | (block[4] << 8));
    cartridge_.write(address, block[5]);
    return true;
}

void GbAdapter::readWindow(std::uint64_t offset, std::uint8_t* destination, std::size_t count) {
    std::size_t inside = 0;
    // The check keeps the subtraction from wrapping and the 16-bit cast from folding high offsets
    // back into the cartridge. A read of 0x20 bytes at 0xFFF0 takes 0x10 from the cartridge and
    // fills the other 0x10 with 0xFF.
    if (offset < kAddressSpace) {
        inside = static_cast<std::size_t>(std::min<std::uint64_t>(count, kAddressSpace - offset));
        cartridge_.read(static_cast<std::uint16_t>(offset), destination, inside);
    }
    std::memset(destination + inside, 0xFF, count - inside);
}

}  // namespace emu
