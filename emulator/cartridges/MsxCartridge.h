// An MSX cartridge as its slot sees it: the 64 KB address space of the slot, read and written
// byte by byte, and the /RESET line. Each board (plain ROM, every mapper) derives from it.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace emu {

class MsxCartridge {
public:
    virtual ~MsxCartridge() = default;

    // A memory read cycle at `address` of the slot; 0xFF where the board drives nothing.
    virtual std::uint8_t read(std::uint16_t address) const = 0;

    // `count` read cycles from `address` on (`address` + `count` at most 0x10000), each as
    // read() answers it. Boards that are plain address decodes copy whole runs; a board
    // whose read() answers some addresses by its own rules overrides this for them too.
    virtual void readRun(std::uint16_t address, std::uint8_t* destination, std::size_t count) const {
        for (std::size_t i = 0; i < count; ++i) {
            destination[i] = read(static_cast<std::uint16_t>(address + i));
        }
    }

    // A memory write cycle at `address` of the slot: ROM ignores it, mapper registers,
    // sound chips and SRAM take it.
    virtual void write(std::uint16_t address, std::uint8_t value) = 0;

    // /RESET: every register back to its power-on state (SRAM keeps its content).
    virtual void reset() = 0;

protected:
    // readRun() with the addresses in [first, end) answered one by one through read() and the
    // rest through `rest(address, destination, count)`.
    template <typename Rest>
    void readAround(std::uint16_t address, std::uint8_t* destination, std::size_t count, std::uint32_t first,
                    std::uint32_t end, Rest rest) const {
        const std::uint32_t from = address;
        const std::uint32_t to = from + static_cast<std::uint32_t>(count);
        const std::uint32_t low = std::min(to, std::max(from, first));
        const std::uint32_t high = std::max(low, std::min(to, end));
        if (low > from) {
            rest(address, destination, low - from);
        }
        for (std::uint32_t at = low; at < high; ++at) {
            destination[at - from] = read(static_cast<std::uint16_t>(at));
        }
        if (to > high) {
            rest(static_cast<std::uint16_t>(high), destination + (high - from), to - high);
        }
    }
};

}  // namespace emu
