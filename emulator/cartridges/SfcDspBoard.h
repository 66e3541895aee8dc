// DSP-n boards (chipset 0x03/0x05). The LoROM board decodes the DSP at 0x8000-0xFFFF of banks
// 0x20-0x3F/0xA0-0xBF (data 0x8000-0xBFFF, status 0xC000-0xFFFF) and the ROM, at most 1 MB,
// LoROM-style in the other banks; the HiROM board decodes the DSP at 0x6000-0x7FFF of banks
// 0x00-0x1F/0x80-0x9F (data 0x6000-0x6FFF, status 0x7000-0x7FFF) and the ROM HiROM-style.
// With battery RAM, the LoROM board shows it at 0x0000-0x7FFF of banks 0x70-0x7D and 0xF0-0xFD.
// An idle DSP reads 0x00 at its data port and 0x80 (request for master) at its status port.
#pragma once

#include "emulator/cartridges/SfcBoard.h"

namespace emu {

class SfcDspBoard : public SfcBoard {
public:
    enum class Layout { LoRom, HiRom };

    SfcDspBoard(Layout layout, std::vector<std::uint8_t> rom, std::vector<std::uint8_t> ram = {});

    std::uint8_t read(std::uint32_t address) const override;
    void write(std::uint32_t address, std::uint8_t value) override;

    Layout layout() const { return layout_; }

    static constexpr std::size_t kLargestLoRom = 0x100000;
    static constexpr std::uint8_t kIdleData = 0x00;
    static constexpr std::uint8_t kIdleStatus = 0x80;

protected:
    bool romStretch(std::uint32_t address, std::uint32_t& romAddress, std::uint32_t& bytes) const override;

private:
    bool isRamWindow(std::uint32_t address) const;
    static std::uint32_t ramAddress(std::uint32_t address);

    Layout layout_;
};

}  // namespace emu
