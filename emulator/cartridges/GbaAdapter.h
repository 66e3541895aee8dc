// The reader's Game Boy Advance adapter with a cartridge in it. The ROM read (operation
// 0x06: byte 3 = 0, ROM byte address at bytes 4-7, little-endian) makes the cartridge latch
// that address; the data window then shows the ROM from there on as one burst of
// sequential reads, so window offset W holds the byte W places after the address, with
// the cartridge's 16-bit address counter wrapping every 128 KB.
#pragma once

#include "emulator/Adapter.h"
#include "emulator/cartridges/GbaCartridge.h"

#include <memory>
#include <string>
#include <vector>

namespace emu {

class GbaAdapter : public Adapter {
public:
    static constexpr std::uint8_t kBusCode = 0x03;
    static constexpr std::uint8_t kRomRead = 0x06;

    explicit GbaAdapter(GbaCartridge cartridge);

    // The adapter with a cartridge holding `rom` (the boards carry no mapper: `mapper` must be
    // empty). Null, with `error` set, for an empty image or a mapper name.
    static std::unique_ptr<Adapter> fromRom(std::vector<std::uint8_t> rom, const std::string& mapper,
                                            std::string& error);

    std::uint8_t busCode() const override { return kBusCode; }
    bool command(const std::uint8_t* block) override;
    void readWindow(std::uint64_t offset, std::uint8_t* destination, std::size_t count) override;

    const GbaCartridge& cartridge() const { return cartridge_; }
    // The ROM byte address of the last read command (0 before the first).
    std::uint32_t readAddress() const { return readAddress_; }

private:
    GbaCartridge cartridge_;
    std::uint32_t readAddress_ = 0;
};

}  // namespace emu
