// SPC7110 board (chipset 0xF5/0xF9 with sub-type 0x00, map mode 0x2A/0x3A). The image's first
// 1 MB is the program ROM, the rest the data ROM. Banks 0xC0-0xCF show the program ROM; banks
// 0xD0-0xDF, 0xE0-0xEF and 0xF0-0xFF show the 1 MB data ROM blocks that registers 0x4831,
// 0x4832 and 0x4833 pick (value & 0x07, reset 0, 1, 2), 64 KB per bank; the upper halves of
// banks 0x00-0x3F/0x80-0xBF show the same as banks 0xC0-0xFF. Banks 0x40-0x7F hold no main
// ROM (0x50 is the decompression data port, which reads 0x00 while idle). The battery RAM at
// 0x6000-0x7FFF answers only while 0x4830 bit 7 is set. Registers 0x4800-0x4842.
//
// As with the S-DD1, a console never asserts /ROMSEL at 0x48xx; this model takes the writes
// the reader makes with /ROMSEL low, the only way to reach data blocks past the third.
#pragma once

#include "emulator/cartridges/SfcBoard.h"

#include <array>

namespace emu {

class SfcSpc7110Board : public SfcBoard {
public:
    explicit SfcSpc7110Board(std::vector<std::uint8_t> rom, std::vector<std::uint8_t> ram = {});

    std::uint8_t read(std::uint32_t address) const override;
    void write(std::uint32_t address, std::uint8_t value) override;

    // Register 0x4830 + `index` (0x4830-0x4834).
    std::uint8_t bankRegister(int index) const { return bank_[static_cast<std::size_t>(index)]; }

    static constexpr std::uint32_t kProgramRomBytes = 0x100000;
    static constexpr std::uint32_t kFirstBankRegister = 0x4830;

protected:
    bool romStretch(std::uint32_t address, std::uint32_t& romAddress, std::uint32_t& bytes) const override;

private:
    std::uint8_t romView(std::uint32_t bank, std::uint32_t offset) const;
    // romStretch() for the ROM view of `bank` (0x00-0x3F or 0xC0-0xFF) from `offset`.
    bool romViewStretch(std::uint32_t bank, std::uint32_t offset, std::uint32_t& romAddress,
                        std::uint32_t& bytes) const;
    bool ramEnabled() const { return (bank_[0] & 0x80) != 0; }

    std::array<std::uint8_t, 5> bank_{{0x00, 0x00, 0x01, 0x02, 0x00}};
    std::array<std::uint8_t, 0x43> registers_{};
};

}  // namespace emu
