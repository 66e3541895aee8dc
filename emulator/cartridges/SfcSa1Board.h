// SA-1 board (chipset 0x32/0x34/0x35, map mode 0x23). The SA-1 sits between the bus and the
// ROM. Its Super MMC registers 0x2220-0x2223 (CXB, DXB, EXB, FXB; value & 0x87, reset 0, 1,
// 2, 3) each pick the 1 MB ROM block of one quarter: banks 0xC0-0xCF, 0xD0-0xDF, 0xE0-0xEF and
// 0xF0-0xFF show blocks C, D, E and F, 64 KB per bank. The LoROM banks 0x00-0x1F, 0x20-0x3F,
// 0x80-0x9F and 0xA0-0xBF (0x8000-0xFFFF) show the ROM linearly (first 2 MB, then the next
// 2 MB) unless bit 7 of C, D, E or F gives them that register's block. Banks 0x40-0x4F are
// BW-RAM and 0x60-0x6F its bitmap view: no ROM answers in 0x40-0x7F. BW-RAM also shows as an
// 8 KB window at 0x6000-0x7FFF (block from 0x2224); the console side may write it only once
// 0x2226 bit 7 allows it (clear after reset). I-RAM (2 KB) sits at 0x3000-0x37FF.
//
// The registers sit at addresses where a console never asserts /ROMSEL. The reader asserts it
// for every access, and the documents do not say whether the SA-1 takes a write then; this
// model takes it, as it takes the S-DD1's, since the upper blocks cannot be reached otherwise.
#pragma once

#include "emulator/cartridges/SfcBoard.h"

#include <array>

namespace emu {

class SfcSa1Board : public SfcBoard {
public:
    explicit SfcSa1Board(std::vector<std::uint8_t> rom, std::vector<std::uint8_t> bwRam = {});

    std::uint8_t read(std::uint32_t address) const override;
    void write(std::uint32_t address, std::uint8_t value) override;

    // Super MMC register 0x2220 + `index` (C, D, E, F).
    std::uint8_t blockRegister(int index) const { return mmc_[static_cast<std::size_t>(index)]; }

    static constexpr std::uint32_t kFirstMmcRegister = 0x2220;
    static constexpr std::uint8_t kMmcMask = 0x87;
    static constexpr std::uint32_t kBlockBytes = 0x100000;

protected:
    bool romStretch(std::uint32_t address, std::uint32_t& romAddress, std::uint32_t& bytes) const override;

private:
    // The ROM address for a LoROM-bank read (banks 0x00-0x3F/0x80-0xBF, offset 0x8000 up).
    std::uint32_t loRomAddress(std::uint32_t address) const;
    // The BW-RAM address of the 8 KB window at 0x6000-0x7FFF.
    std::uint32_t windowRamAddress(std::uint32_t address) const;

    std::array<std::uint8_t, 4> mmc_{{0, 1, 2, 3}};
    std::uint8_t bwRamBlock_ = 0;        // 0x2224
    std::uint8_t bwRamWriteEnable_ = 0;  // 0x2226
    std::array<std::uint8_t, 0x800> iRam_{};
};

}  // namespace emu
