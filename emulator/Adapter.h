// One of the reader's cartridge adapters with a cartridge in it, as the reader's command
// decoder and data window reach it. Each console family implements one: the adapter part
// turns window offsets and bus commands into cartridge accesses (half select, read address,
// byte lanes), the cartridge part models the board (ROM, mapper registers, mirroring) from
// the consoles' documentation. Nothing here knows what a client will send.
#pragma once

#include <cstddef>
#include <cstdint>

namespace emu {

class Adapter {
public:
    virtual ~Adapter() = default;

    // The bus code whose start command (operation 0x01) brings this adapter onto the
    // window: 0x13 Mega Drive (Master System cartridges too), 0x14 MSX, 0x0F SFC/SNES,
    // 0x02 GB/GBC, 0x03 GBA.
    virtual std::uint8_t busCode() const = 0;

    // The bus start command arrived for this adapter's bus.
    virtual void start() {}

    // A command block of this adapter's bus, other than the start command, already checked
    // (marker and CRC-16). `block` holds all 512 bytes; the operation is block[2].
    // Returns false when the operation means nothing on this bus (the reader counts it).
    virtual bool command(const std::uint8_t* block) = 0;

    // Fills `destination` with `count` bytes of the data window from `offset`, as the bus
    // shows them now. Places where nothing answers read 0xFF.
    virtual void readWindow(std::uint64_t offset, std::uint8_t* destination, std::size_t count) = 0;
};

}  // namespace emu
