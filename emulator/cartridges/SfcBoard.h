// A Super Famicom cartridge board as the reader's SFC adapter reaches it. The reader holds
// /ROMSEL low for every access, so what answers at a 24-bit bus address depends only on
// which address lines the board wires to its ROM, RAM and registers. One subclass per board.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace emu {

class SfcBoard {
public:
    // `ram` is the battery RAM as it was when the cartridge went in (empty: no RAM).
    explicit SfcBoard(std::vector<std::uint8_t> rom, std::vector<std::uint8_t> ram = {});
    virtual ~SfcBoard() = default;

    // The byte the board drives for a read of bus address `address` (bank × 0x10000 + offset).
    virtual std::uint8_t read(std::uint32_t address) const = 0;
    // A write on the bus. ROM ignores writes; boards with RAM or registers override.
    virtual void write(std::uint32_t address, std::uint8_t value);

    const std::vector<std::uint8_t>& rom() const { return rom_; }
    const std::vector<std::uint8_t>& ram() const { return ram_; }

    static constexpr std::uint8_t kOpenBus = 0xFF;

protected:
    static constexpr std::uint32_t bankOf(std::uint32_t address) { return (address >> 16) & 0xFF; }
    static constexpr std::uint32_t offsetOf(std::uint32_t address) { return address & 0xFFFF; }

    // ROM byte at a ROM address; a smaller ROM repeats, the larger chip of an odd-sized
    // ROM at 0 and the smaller part repeating above it.
    std::uint8_t romAt(std::uint32_t romAddress) const;
    // RAM byte at a RAM address, repeating modulo the RAM size; open bus without RAM.
    std::uint8_t ramAt(std::uint32_t ramAddress) const;
    void setRamAt(std::uint32_t ramAddress, std::uint8_t value);
    bool hasRam() const { return !ram_.empty(); }

private:
    std::vector<std::uint8_t> rom_;
    std::vector<std::uint8_t> ram_;
};

}  // namespace emu
