// A Game Boy cartridge as its edge connector sees it: ROM, the memory bank controller
// (none, MBC1, MBC1 on a 1 MB multicart, MBC2, MBC3, MBC5, HuC1 or MMM01) and its external
// RAM. Writes into 0x0000-0x7FFF reach
// the controller's registers, decoded by address exactly as the chips do (MBC2 on address
// bit 8, MBC5 on 0x2000/0x3000); reads of 0x0000-0x7FFF show the banks those registers
// select, masked to the ROM's size; 0xA000-0xBFFF is the RAM, open bus while disabled.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace emu {

// Mbc1m: an MBC1 on a 1 MB multicart, its ROM A18 output not connected: the 2-bit register
// drives bank bits 4-5 and bit 4 of the low register is ignored for addressing.
// Huc1: 6-bit ROM bank at 0x2000-0x3FFF, RAM bank at 0x4000-0x5FFF, no RAM-disable.
// Mmm01: powers up unmapped, showing the last 32 KB at 0x0000-0x7FFF whatever its registers
// hold, until a 0x0000-0x1FFF write with bit 6 set enables the mapping until power-off.
enum class GbMapper { None, Mbc1, Mbc2, Mbc3, Mbc5, Mbc1m, Huc1, Mmm01 };

// What a read shows where the cartridge drives nothing (0x8000-0xFFFF outside its RAM, and
// the RAM while disabled). 1.1 gives "open bus (usually 0xFF, not guaranteed)": High is
// that reading, Stale the data lines keeping the last value driven on them.
enum class GbOpenBus { High, Stale };

class GbCartridge {
public:
    static constexpr std::size_t kBankSize = 0x4000;
    static constexpr std::uint16_t kRamStart = 0xA000;
    static constexpr std::uint16_t kRamEnd = 0xC000;
    static constexpr std::size_t kMbc2RamSize = 512;

    // `rom` is the whole image; `ramSize` bytes of external RAM (MBC2 always has its own 512
    // half-bytes, whatever `ramSize` says).
    GbCartridge(std::vector<std::uint8_t> rom, GbMapper mapper, std::size_t ramSize);

    // The controller a cartridge type byte (header 0x147) names; false for the types not
    // modelled here (HuC3, MBC6, MBC7, camera, TAMA5, unknown values). A 1 MB multicart
    // names MBC1 in its header: its board is chosen by name.
    static bool mapperForType(std::uint8_t cartridgeType, GbMapper& mapper);
    // External RAM bytes a RAM size code (header 0x149) names; 0x04 is 128 KB, 0x05 64 KB.
    static std::size_t ramSizeForCode(std::uint8_t code);

    // The state after power-on.
    void reset();

    // One CPU write at `address`.
    void write(std::uint16_t address, std::uint8_t value);
    // One CPU read at `address`; 0xFF where the cartridge does not answer.
    std::uint8_t read(std::uint16_t address) const;
    // `count` consecutive reads from `address` (stops at 0xFFFF; the rest is 0xFF).
    void read(std::uint16_t address, std::uint8_t* destination, std::size_t count) const;

    // The ROM bank (already masked to the ROM) that 0x0000-0x3FFF or 0x4000-0x7FFF shows now.
    std::size_t bankAt(std::uint16_t address) const;

    GbMapper mapper() const { return mapper_; }
    void setOpenBus(GbOpenBus openBus) { openBus_ = openBus; }
    bool ramEnabled() const { return ramEnabled_; }
    const std::vector<std::uint8_t>& rom() const { return rom_; }

private:
    std::size_t ramOffset(std::uint16_t address) const;

    std::vector<std::uint8_t> rom_;
    std::vector<std::uint8_t> ram_;
    GbMapper mapper_;
    std::size_t bankCount_;

    // Controller registers, as written (after each register's own width).
    bool ramEnabled_ = false;
    unsigned romBankLow_ = 0;
    unsigned romBankHigh_ = 0;
    unsigned upper_ = 0;
    unsigned mode_ = 0;
    unsigned ramBank_ = 0;
    bool mapped_ = true;  // MMM01: false until the mapping is enabled

    GbOpenBus openBus_ = GbOpenBus::High;
    // The last value on the data lines, which a Stale open bus shows.
    mutable std::uint8_t lastDriven_ = 0xFF;
    std::uint8_t openBus() const { return openBus_ == GbOpenBus::High ? kOpenBusHigh : lastDriven_; }
    static constexpr std::uint8_t kOpenBusHigh = 0xFF;
};

}  // namespace emu
