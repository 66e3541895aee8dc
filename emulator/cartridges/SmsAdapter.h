// The Master System cartridge on the reader's Mega Drive bus. The cartridge drives only
// the low byte lane, so cartridge byte A is the second byte of the bus word at A * 2:
// data window offset 2A + 1. The bus write command reaches the cartridge at the bus byte
// address halved. The upper lane and the console-RAM area read as nothing (0xFF).
#pragma once

#include "emulator/Adapter.h"
#include "emulator/cartridges/SmsCartridge.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace emu {

class SmsAdapter : public Adapter {
public:
    static constexpr std::uint8_t kMegaDriveBus = 0x13;
    static constexpr std::uint8_t kBusWrite = 0x06;

    static constexpr std::size_t kMaxRomSize = 0x100000;  // six bank bits
    static constexpr std::size_t kBoardRamSize = 0x2000;  // the "ram" board's battery RAM

    explicit SmsAdapter(std::vector<std::uint8_t> rom, std::size_t ramSize = 0,
                        SegaMapperRevision revision = SegaMapperRevision::Full, SmsMapper mapper = SmsMapper::BySize,
                        SmsPastRom pastRom = SmsPastRom::Repeat);

    // The factory's builder. Boards by mapper name: "" the Sega mapper (none up to 48 KB),
    // "slot2" a Sega mapper that banks slot 2 only, "ram" the Sega mapper with 8 KB of RAM,
    // "sega" the Sega mapper whatever the size (small boards with one exist), "codemasters"
    // the Codemasters mapper, "open" as "" but a board without a mapper shows open bus past
    // a smaller ROM instead of repeating it.
    static std::unique_ptr<Adapter> create(std::vector<std::uint8_t> rom, const std::string& mapper,
                                           std::string& error);
    static bool knownMapper(const std::string& mapper);
    static std::string mapperNames();

    std::uint8_t busCode() const override { return kMegaDriveBus; }
    bool command(const std::uint8_t* block) override;
    void readWindow(std::uint64_t offset, std::uint8_t* destination, std::size_t count) override;

    SmsCartridge& cartridge() { return cartridge_; }

private:
    SmsCartridge cartridge_;
};

}  // namespace emu
