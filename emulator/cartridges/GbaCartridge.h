// A Game Boy Advance cartridge's ROM as its bus delivers it: 24-bit halfword addresses
// (32 MB at most; higher address bits are not on the connector), a non-sequential access
// latching the address and sequential reads counting only the low 16 bits on (the upper
// 8 stay as the pins drove them), and past the ROM's end the open bus, where each
// halfword reads as the low 16 bits of its own address. A 1 MB ROM shows four times (to
// 4 MB) before the open bus. On a cartridge with EEPROM save memory, the EEPROM answers in
// the upper 16 MB (ROM of 16 MB or less) or in the last 256 bytes (32 MB ROM): its data
// line D0 reads 1 while idle, and the undriven D1-D15 keep what the console put on the bus,
// the address, as open bus does.
//
// The notes give the open-bus value for an access that drives its own address; what the
// undriven lines show on the sequential reads of a burst past the end depends on the reader
// (hardware notes 2.4). That is an option of the model: the address counted on for every
// halfword, the value last on the bus held, or the lines pulled high. The first halfword of
// a burst is an access with its address and shows it under every option.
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

    // What the lines no chip drives show on the sequential reads of a burst.
    enum class Undriven {
        CountedAddress,  // the low 16 bits of each halfword's own address
        HeldValue,       // the value last on the bus, held
        PulledHigh,      // every line reads 1
    };
    static constexpr Undriven kUndrivenOptions[] = {Undriven::CountedAddress, Undriven::HeldValue,
                                                    Undriven::PulledHigh};
    static const char* name(Undriven undriven);

    // The save memory the board carries: the one the game's library string names
    // ("EEPROM_V", "SRAM_V", "SRAM_F_V", "FLASH_V", "FLASH512_V", "FLASH1M_V"), none without.
    explicit GbaCartridge(std::vector<std::uint8_t> rom);
    GbaCartridge(std::vector<std::uint8_t> rom, Save save);

    void setUndriven(Undriven undriven) { undriven_ = undriven; }
    Undriven undriven() const { return undriven_; }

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
    // Which data lines a chip drives at a byte address: all (ROM or its mirror), D0 only (the
    // EEPROM) or none.
    enum class Driven { All, D0, None };
    Driven drivenAt(std::size_t byte) const;
    // The sequential halfwords of a burst (the first one already in place) as the undriven
    // lines show them under HeldValue or PulledHigh.
    void holdUndriven(std::uint32_t halfwordAddress, unsigned lane, std::uint8_t* destination, std::size_t count) const;

    std::vector<std::uint8_t> rom_;
    Save save_ = Save::None;
    Undriven undriven_ = Undriven::CountedAddress;
};

}  // namespace emu
