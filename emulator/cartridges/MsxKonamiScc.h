// Konami's mapper with the SCC sound chip: four 8 KB banks switched at 0x5000, 0x7000,
// 0x9000 and 0xB000. A value whose low six bits are 0x3F written to 0x9000-0x97FF makes the
// SCC answer at 0x9800-0x9FFF in place of ROM until another value there turns it off.
#pragma once

#include "emulator/cartridges/MsxBankedRom.h"

#include <array>
#include <cstdint>
#include <vector>

namespace emu {

class MsxKonamiScc : public MsxBankedRom {
public:
    explicit MsxKonamiScc(std::vector<std::uint8_t> rom);

    std::uint8_t read(std::uint16_t address) const override;
    void readRun(std::uint16_t address, std::uint8_t* destination, std::size_t count) const override;
    void write(std::uint16_t address, std::uint8_t value) override;
    void reset() override;

    bool sccEnabled() const { return sccEnabled_; }

private:
    bool sccEnabled_ = false;
    std::array<std::uint8_t, 0x80> waveRam_{};
};

}  // namespace emu
