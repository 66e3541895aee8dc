// A Master System cartridge as its own connector sees it: 16 address lines, 8 data lines,
// ROM and a bank mapper: the Sega mapper with its four write-only registers at
// 0xFFFC-0xFFFF, the Codemasters mapper with one register at the first byte of each slot,
// or none. Boards without a mapper (48 KB or less) ignore every write; small boards with a
// Sega mapper exist too.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace emu {

// The mapper revisions seen on Sega boards. Some bank ROM only in slot 2, so a routine
// that banks through slot 0 or 1 reads the wrong data on them.
enum class SegaMapperRevision {
    Full,       // 315-5235 and mappers built into the mask ROM: slots 0, 1 and 2 banked
    Slot2Only,  // slots 0 and 1 fixed to banks 0 and 1; only 0xFFFF switches ROM
};

// Which mapper the board carries. BySize: the Sega mapper above 48 KB, none up to 48 KB.
enum class SmsMapper { BySize, None, Sega, Codemasters };

// What a board without a mapper shows in its 48 KB past a smaller ROM. The notes (3.1) say
// only that such boards need no mapper, not how they decode, so this is an option.
enum class SmsPastRom {
    Repeat,   // the address lines above the ROM are not wired: the ROM repeats
    OpenBus,  // nothing answers: 0xFF
};

class SmsCartridge {
public:
    static constexpr std::size_t kBankSize = 0x4000;
    static constexpr std::size_t kMaxUnmappedRom = 0xC000;
    static constexpr std::uint16_t kControlRegister = 0xFFFC;
    static constexpr std::uint16_t kSlot0Register = 0xFFFD;
    static constexpr std::uint16_t kSlot1Register = 0xFFFE;
    static constexpr std::uint16_t kSlot2Register = 0xFFFF;
    static constexpr std::uint8_t kOpenBus = 0xFF;

    // `mapper` BySize: a `rom` larger than 48 KB gets the Sega mapper. The Sega mapper is of
    // the given revision; `ramSize` bytes of cartridge RAM (0, 8 KB, 16 KB or 32 KB) answer
    // where its control register maps them.
    explicit SmsCartridge(std::vector<std::uint8_t> rom, std::size_t ramSize = 0,
                          SegaMapperRevision revision = SegaMapperRevision::Full, SmsMapper mapper = SmsMapper::BySize,
                          SmsPastRom pastRom = SmsPastRom::Repeat);

    bool hasMapper() const { return mapper_ != SmsMapper::None; }
    SmsMapper mapper() const { return mapper_; }
    const std::vector<std::uint8_t>& rom() const { return rom_; }

    std::uint8_t read(std::uint16_t address) const;
    // `count` consecutive reads from `address` (address + count at most 0x10000).
    void read(std::uint16_t address, std::uint8_t* destination, std::size_t count) const;
    void write(std::uint16_t address, std::uint8_t value);

    // Power-on state of the mapper: Sega 0xFFFC = 0, slots 0, 1, 2 on banks 0, 1, 2;
    // Codemasters slots on banks 0, 1, 0.
    void reset();

    // The ROM bank a slot shows now (slot 0 apart from its fixed first 1 KB).
    std::size_t bankInSlot(int slot) const;

private:
    std::uint8_t readMapped(std::uint16_t address) const;
    std::uint8_t readCodemasters(std::uint16_t address) const;
    std::uint8_t readRam(std::size_t offset) const;
    // `count` bytes of ROM from `offset`, open bus past its end.
    void copyRom(std::size_t offset, std::uint8_t* destination, std::size_t count) const;
    // A board without a mapper: `count` bytes from `address` (below 0xC000).
    void copyUnmapped(std::size_t address, std::uint8_t* destination, std::size_t count) const;
    void writeRam(std::size_t offset, std::uint8_t value);

    std::vector<std::uint8_t> rom_;
    std::vector<std::uint8_t> ram_;
    SegaMapperRevision revision_;
    SmsMapper mapper_;
    SmsPastRom pastRom_;
    std::uint8_t control_ = 0;
    std::uint8_t slotRegisters_[3] = {0, 1, 2};
};

}  // namespace emu
