// The reader's MSX adapter: one cartridge slot driven as the host would drive it. Window
// offset X is a memory read at slot address X; the connector has sixteen address lines, so
// offsets past 0xFFFF reach the address given by their low sixteen bits. The bus write
// command (operation 0x03: address at bytes 4-7, value at byte 12) is one memory write
// cycle. The bus start command only puts the slot on the window: the cartridge keeps its
// registers across operations, as the reader does (only power-on resets them). An empty
// slot reads 0xFF everywhere.
#pragma once

#include "emulator/Adapter.h"
#include "emulator/cartridges/MsxCartridge.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace emu {

class MsxAdapter : public Adapter {
public:
    static constexpr std::uint8_t kBusCode = 0x14;
    static constexpr std::uint8_t kWriteByte = 0x03;
    static constexpr std::size_t kAddressOffset = 4;
    static constexpr std::size_t kValueOffset = 12;

    // `cartridge` may be null: an empty slot.
    explicit MsxAdapter(std::unique_ptr<MsxCartridge> cartridge);

    // The cartridge factory's builder: `mapper` names the board (MsxBoards::names(); "" is
    // "plain"), "empty" gives a slot with no cartridge.
    static std::unique_ptr<Adapter> create(std::vector<std::uint8_t> rom, const std::string& mapper,
                                           std::string& error);

    std::uint8_t busCode() const override { return kBusCode; }
    bool command(const std::uint8_t* block) override;
    void readWindow(std::uint64_t offset, std::uint8_t* destination, std::size_t count) override;

    MsxCartridge* cartridge() { return cartridge_.get(); }

private:
    std::unique_ptr<MsxCartridge> cartridge_;
};

}  // namespace emu
