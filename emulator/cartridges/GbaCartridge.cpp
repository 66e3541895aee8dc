#include "GbaCartridge.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace emu {

GbaCartridge::GbaCartridge(std::vector<std::uint8_t> rom) : rom_(std::move(rom)) {}

std::uint16_t GbaCartridge::readHalfword(std::uint32_t halfwordAddress) const {
    const std::uint32_t address = halfwordAddress & kHalfwordAddressMask;
    const std::size_t byte = std::size_t{address} * 2;
    // Nothing answers past the end: the bus still holds the address the console drove.
    const auto openBus = static_cast<std::uint16_t>(address & kCounterMask);
    const std::uint16_t low = byte < rom_.size() ? rom_[byte] : (openBus & 0xFF);
    const std::uint16_t high = byte + 1 < rom_.size() ? rom_[byte + 1] : (openBus >> 8);
    return static_cast<std::uint16_t>(low | (high << 8));
}

void GbaCartridge::readBurst(std::uint32_t halfwordAddress, unsigned lane, std::uint8_t* destination,
                             std::size_t count) const {
    const std::uint32_t upper = halfwordAddress & kHalfwordAddressMask & ~kCounterMask;
    std::uint32_t counter = halfwordAddress & kCounterMask;
    lane &= 1;
    std::size_t done = 0;
    while (done < count) {
        // One run: from the counter to its wrap, where the address jumps back by 128 KB.
        const std::size_t runBytes = std::min<std::size_t>(count - done, (kCounterMask + 1 - counter) * 2 - lane);
        const std::size_t start = std::size_t{upper | counter} * 2 + lane;
        std::size_t fromRom = 0;
        if (start < rom_.size()) {
            fromRom = std::min(runBytes, rom_.size() - start);
            std::memcpy(destination + done, rom_.data() + start, fromRom);
        }
        for (std::size_t i = fromRom; i < runBytes; ++i) {
            const std::size_t position = lane + i;
            const std::uint16_t word = readHalfword(upper | (counter + static_cast<std::uint32_t>(position / 2)));
            destination[done + i] = static_cast<std::uint8_t>(position % 2 == 0 ? word : word >> 8);
        }
        done += runBytes;
        counter = 0;
        lane = 0;
    }
}

}  // namespace emu
