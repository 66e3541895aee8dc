// The reader's Game Boy adapter with a cartridge in it. After the bus start the data window
// shows the cartridge's 16-bit address space as it is: window offset = cartridge address,
// nothing past 0xFFFF. The bus write (operation 0x0D: address at bytes 3-4, little-endian,
// the byte at 5) is one CPU write at that address, so writes into 0x0000-0x7FFF program the
// cartridge's bank controller.
#pragma once

#include "emulator/Adapter.h"
#include "emulator/cartridges/GbCartridge.h"

#include <memory>
#include <string>
#include <vector>

namespace emu {

class GbAdapter : public Adapter {
public:
    static constexpr std::uint8_t kBusCode = 0x02;
    static constexpr std::uint8_t kWriteByte = 0x0D;
    static constexpr std::uint64_t kAddressSpace = 0x10000;

    explicit GbAdapter(GbCartridge cartridge);

    // The adapter with a cartridge built from a ROM image: the controller from the header's
    // cartridge type unless `mapper` names one ("none", "mbc1", "mbc2", "mbc3", "mbc5", "mbc1m",
    // "huc1", "mmm01"), the
    // RAM from its RAM size code. Null, with `error` set, when the image cannot be such a
    // cartridge.
    static std::unique_ptr<Adapter> fromRom(std::vector<std::uint8_t> rom, const std::string& mapper,
                                            std::string& error);

    std::uint8_t busCode() const override { return kBusCode; }
    bool command(const std::uint8_t* block) override;
    void readWindow(std::uint64_t offset, std::uint8_t* destination, std::size_t count) override;

    const GbCartridge& cartridge() const { return cartridge_; }
    GbCartridge& cartridge() { return cartridge_; }

private:
    GbCartridge cartridge_;
};

}  // namespace emu
