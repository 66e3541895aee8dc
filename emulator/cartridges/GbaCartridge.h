// A Game Boy Advance cartridge's ROM as its bus delivers it: 24-bit halfword addresses
// (32 MB at most; higher address bits are not on the connector), a non-sequential access
// latching the address and sequential reads counting only the low 16 bits on (the upper
// 8 stay as the pins drove them), and past the ROM's end the open bus, where each
// halfword reads as the low 16 bits of its own address. A 1 MB ROM shows four times (to
// 4 MB) before the open bus. On a cartridge with EEPROM save memory, the EEPROM answers in
// the upper 16 MB (ROM of 16 MB or less) or in the last 256 bytes (32 MB ROM): its data
// line D0 reads 1 while idle, and the undriven D1-D15 keep what the console put on the bus,
// the address, as open bus does.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace emu {

class GbaCartridge {
public:
    static constexpr std::uint32_t kHalfwordAddressMask = 0xFFFFFF;
    static constexpr std::uint32_t kCounterMask = 0xFFFF;

    enum class Save { None, Sram, Flash, Eeprom };

    // The save memory the board carries: the one the game's library string names
    // ("EEPROM_V", "SRAM_V", "SRAM_F_V", "FLASH_V", "FLASH512_V", "FLASH1M_V"), none without.
    explicit GbaCartridge(std::vector<std::uint8_t> rom);
    GbaCartridge(std::vector<std::uint8_t> rom, Save save);

    static Save saveNamedIn(const std::vector<std::uint8_t>& rom);
    Save save() const { return save_; }

    static constexpr std::size_t kMirroredRomBytes = 0x100000;
    static constexpr std::size_t kMirrorSpan = 0x400000;
    static constexpr std::size_t kEepromUpperStart = 0x1000000;
    static constexpr std::size_t kEepromTopStart = 0x1FFFF00;

    // One halfword at a halfword address (masked to 24 bits).
    std::uint16_t readHalfword(std::uint32_t halfwordAddress) const;

    // A non-sequential access at `halfwordAddress`, then sequential reads: `count` bytes,
    // little-endian within each halfword, starting with byte `lane` (0 low, 1 high) of the
    // first halfword.
    void readBurst(std::uint32_t halfwordAddress, unsigned lane, std::uint8_t* destination, std::size_t count) const;

    const std::vector<std::uint8_t>& rom() const { return rom_; }

private:
    // Bytes from 0 that the ROM answers directly (the rest: mirror, EEPROM or open bus).
    std::size_t romAnswers() const;
    // The byte at a byte address outside romAnswers().
    std::uint8_t outsideByte(std::size_t byte) const;
    // `count` bytes from a byte address outside romAnswers() on, each as outsideByte() gives it.
    void copyOutside(std::size_t byte, std::uint8_t* destination, std::size_t count) const;

    std::vector<std::uint8_t> rom_;
    Save save_ = Save::None;
};

}  // namespace emu
