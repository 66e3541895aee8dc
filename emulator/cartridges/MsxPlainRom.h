// A cartridge without a mapper: 8 to 64 KB of ROM at a fixed place in the slot. Boards that
// decode /CS1, /CS2 or /CS12 answer only in their own pages (an 8 KB ROM ignores A13 and so
// shows again at 0x6000); boards that use /SLTSL and /RD alone repeat the ROM modulo its size
// in all eight 8 KB pages. The Konami Synthesizer is such a board too (its DAC writes change
// nothing that can be read).
#pragma once

#include "emulator/cartridges/MsxCartridge.h"

#include <cstdint>
#include <vector>

namespace emu {

class MsxPlainRom : public MsxCartridge {
public:
    enum class Decode { ChipSelect, Mirrored };

    // `base` is where the ROM's first byte answers (0x0000, 0x4000 or 0x8000); the ROM is
    // 8, 16, 32, 48 or 64 KB and fits below 0x10000 from there.
    MsxPlainRom(std::vector<std::uint8_t> rom, std::uint16_t base, Decode decode);

    // The usual board for a ROM of this size (8, 16 and 32 KB at 0x4000, 48 and 64 KB at 0).
    static std::uint16_t usualBase(std::size_t size);
    static bool validPlacement(std::size_t size, std::uint32_t base);

    std::uint8_t read(std::uint16_t address) const override;
    void readRun(std::uint16_t address, std::uint8_t* destination, std::size_t count) const override;
    void write(std::uint16_t, std::uint8_t) override {}
    void reset() override {}

private:
    std::vector<std::uint8_t> rom_;
    std::uint16_t base_;
    Decode decode_;
};

}  // namespace emu
