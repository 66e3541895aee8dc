// A Mega Drive / Genesis cartridge on the reader's Mega Drive adapter. The data window
// offset is the 68000 byte address, bytes in ROM-file order (big-endian words). The board
// decodes only what a real one does: a ROM of a power-of-two size smaller than the 4 MB
// cartridge area repeats at every power of two (notes 4.1), nothing answers from 0x400000 up,
// and ROMs over 4 MB sit behind the eight 512 KB bank registers of the Super Street Fighter
// II board (4.4). Battery SRAM declared in the header appears where the header puts it:
// always when it lies past the ROM, and through the SRAM control register 0xA130F1 when it
// shares the range with ROM (4.3).
//
// A ROM whose size is not a power of two sits on a board-specific layout (4.1); the notes
// give one, a 3 MB board with its last 1 MB at 0x300000, and no more, so the layout is an
// option of the model (MdLayout).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "emulator/Adapter.h"

namespace emu {

// Where a ROM of a size that is not a power of two (and at most 4 MB) shows on the bus.
enum class MdLayout {
    // The notes' 3 MB board: the largest power-of-two part at 0, the rest at the top of the
    // cartridge area (the last 1 MB at 0x300000); nothing answers between them.
    UpperPartAtTop,
    // A row of power-of-two chips, largest first, each repeating in its part of the space
    // (3 MB: the 1 MB chip at 0x200000 and again at 0x300000). Not from the notes.
    ChipRows,
    // The ROM from 0 on and nothing answering (0xFF) from its end: what is not known.
    OpenPastEnd,
};

class MegaDriveCartridge : public Adapter {
public:
    static constexpr std::uint8_t kBusCode = 0x13;
    static constexpr std::uint8_t kBusWriteOperation = 0x06;
    static constexpr std::uint64_t kCartridgeArea = 0x400000;
    static constexpr std::uint64_t kBankPageSize = 0x80000;
    static constexpr std::size_t kBankWindows = 8;
    static constexpr std::uint64_t kMaxRomSize = 0x40 * kBankPageSize;  // 6-bit page registers
    static constexpr std::uint32_t kSramControlRegister = 0xA130F1;
    static constexpr std::uint32_t kFirstBankRegister = 0xA130F3;
    static constexpr std::uint32_t kLastBankRegister = 0xA130FF;

    explicit MegaDriveCartridge(std::vector<std::uint8_t> rom, MdLayout layout = MdLayout::UpperPartAtTop);

    // The factory's builder: the board follows from the ROM; the mapper name may only name
    // the layout of a ROM whose size is not a power of two: "" or "top" (the notes' board),
    // "rows", "open".
    static std::unique_ptr<Adapter> create(std::vector<std::uint8_t> rom, const std::string& mapper,
                                           std::string& error);
    // The layout a mapper name names; false for none.
    static bool layoutNamed(const std::string& name, MdLayout& layout);
    static constexpr const char* kLayoutNames[] = {"top", "rows", "open"};

    std::uint8_t busCode() const override { return kBusCode; }
    bool command(const std::uint8_t* block) override;
    void readWindow(std::uint64_t offset, std::uint8_t* destination, std::size_t count) override;

    // What the cartridge drives at one bus byte address now.
    std::uint8_t busByte(std::uint64_t address) const;
    // A 16-bit write at a bus byte address (even byte on D15-D8, odd byte on D7-D0).
    void busWrite(std::uint32_t address, std::uint16_t value);

    bool hasBankRegisters() const { return rom_.size() > kCartridgeArea; }
    bool hasSram() const { return sramEnd_ > sramStart_; }

private:
    std::uint8_t romByte(std::uint64_t romOffset) const;
    // A board of 4 MB or less: what its ROM shows at a bus address below 4 MB.
    std::uint8_t unbankedRomByte(std::uint64_t address) const;
    // The ROM repeats as power-of-two chips do, so runs of it can be copied whole.
    bool mirrorsAsChips() const;
    bool sramMapped(std::uint64_t address) const;
    bool sramLane(std::uint64_t address) const;

    std::vector<std::uint8_t> rom_;
    MdLayout layout_;
    std::array<std::uint8_t, kBankWindows> pages_{};

    // Battery SRAM from the header's "RA" field: byte addresses start..end inclusive.
    std::uint64_t sramStart_ = 0;
    std::uint64_t sramEnd_ = 0;
    bool sramEvenLane_ = true;
    bool sramOddLane_ = true;
    bool sramSharesRom_ = false;
    std::uint8_t sramControl_ = 0;
    std::vector<std::uint8_t> sram_;
};

}  // namespace emu
