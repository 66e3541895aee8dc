#include "GbAdapter.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace emu {

GbAdapter::GbAdapter(GbCartridge cartridge) : cartridge_(std::move(cartridge)) {}

bool GbAdapter::command(const std::uint8_t* block) {
    if (block[2] != kWriteByte) {
        return false;
    }
    const auto address = static_cast<std::uint16_t>(block[3] | (block[4] << 8));
    cartridge_.write(address, block[5]);
    return true;
}

void GbAdapter::readWindow(std::uint64_t offset, std::uint8_t* destination, std::size_t count) {
    std::size_t inside = 0;
    if (offset < kAddressSpace) {
        inside = static_cast<std::size_t>(std::min<std::uint64_t>(count, kAddressSpace - offset));
        cartridge_.read(static_cast<std::uint16_t>(offset), destination, inside);
    }
    std::memset(destination + inside, 0xFF, count - inside);
}

}  // namespace emu
