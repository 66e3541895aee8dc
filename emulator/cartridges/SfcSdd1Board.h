// S-DD1 board (chipset 0x43/0x45). Banks 0xC0-0xFF show four register-selected 1 MB ROM
// blocks (0x4804 for 0xC0-0xCF up to 0x4807 for 0xF0-0xFF); the chip keys on A22 alone, so
// banks 0x40-0x7F answer like 0xC0-0xFF. Banks 0x00-0x3F/0x80-0xBF show the first 2 MB
// LoROM-style at 0x8000-0xFFFF, hold the registers at 0x4800-0x480F and, with RAM, the
// battery RAM at 0x6000-0x7FFF; banks 0x70-0x73 show the RAM at 0x0000-0x7FFF.
//
// The registers sit at 0x4800, where a console never asserts /ROMSEL, and the documents do
// not say whether the chip takes a write with /ROMSEL low. The reader asserts it for every
// access. By default this model takes such writes (no other way to reach the blocks above
// the first four exists); RomSelWrites::Ignored gives the other answer, under which the
// register writes of a dump change nothing.
#pragma once

#include "emulator/cartridges/SfcBoard.h"

#include <array>

namespace emu {

class SfcSdd1Board : public SfcBoard {
public:
    enum class RomSelWrites { Accepted, Ignored };

    explicit SfcSdd1Board(std::vector<std::uint8_t> rom, std::vector<std::uint8_t> ram = {},
                          RomSelWrites romSelWrites = RomSelWrites::Accepted);

    std::uint8_t read(std::uint32_t address) const override;
    void write(std::uint32_t address, std::uint8_t value) override;

    // The ROM block register for banks 0xC0 + 0x10 × `index` (index 0-3: 0x4804-0x4807).
    std::uint8_t blockRegister(int index) const { return blocks_[static_cast<std::size_t>(index)]; }

    static constexpr std::uint32_t kFirstBlockRegister = 0x4804;
    static constexpr std::uint32_t kBlockBytes = 0x100000;
    static constexpr std::uint8_t kBlockRegisterMask = 0x8F;

protected:
    bool romStretch(std::uint32_t address, std::uint32_t& romAddress, std::uint32_t& bytes) const override;

private:
    enum class Target { Register, Ram, LoRomArea, BlockArea, None };
    static Target decode(std::uint32_t address);
    static std::uint32_t ramAddress(std::uint32_t address);
    std::uint32_t blockRomAddress(std::uint32_t address) const;
    std::uint32_t loRomAddress(std::uint32_t address) const;

    RomSelWrites romSelWrites_;
    std::uint8_t dmaEnable_ = 0;
    std::uint8_t dmaTrigger_ = 0;
    std::array<std::uint8_t, 4> blocks_{{0, 1, 2, 3}};
};

}  // namespace emu
