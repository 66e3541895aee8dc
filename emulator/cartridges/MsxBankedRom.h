// A mapper cartridge whose bank registers are plain address decodes: the slot is cut into
// windows of the bank size, each window is unmapped, switched by a register, fixed, or a
// mirror of another window, and a write whose address matches a register's mask and value
// selects the bank of its window. The boards are described as data (MsxBankedRom::Layout);
// boards with more than that (SCC, SRAM, FM-PAC) derive from this class.
#pragma once

#include "emulator/cartridges/MsxCartridge.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace emu {

class MsxBankedRom : public MsxCartridge {
public:
    static constexpr int kMaxWindows = 8;
    static constexpr int kUnmapped = -1;

    // What a bank value becomes on the board's address lines.
    enum class BankRule {
        Wrap,          // banks past the ROM wrap modulo its size
        FiveBitsOpen,  // five bank bits; banks past a smaller ROM read 0xFF
        RTypeMask,     // bit 4 set: value & 0x17, clear: value & 0x0F
        TwoBits,       // bits 0-1 only
        FourBits,      // bits 0-3 only
    };

    struct Register {
        std::uint16_t mask;
        std::uint16_t match;
        std::uint8_t window;
    };

    struct Layout {
        std::size_t bankSize;                               // 0x2000 or 0x4000
        std::array<int, kMaxWindows> resetBank;             // bank at reset, kUnmapped for none
        std::array<std::uint8_t, kMaxWindows> showsWindow;  // the window whose bank this one shows
        std::array<Register, 4> registers;
        std::size_t registerCount;
        BankRule rule;
    };

    MsxBankedRom(std::vector<std::uint8_t> rom, const Layout& layout);

    std::uint8_t read(std::uint16_t address) const override;
    void readRun(std::uint16_t address, std::uint8_t* destination, std::size_t count) const override;
    void write(std::uint16_t address, std::uint8_t value) override;
    void reset() override;

    // The bank a window shows now (after mirroring), kUnmapped for none.
    int bankAt(std::uint16_t address) const;

protected:
    // The register a write hits, or nullptr.
    const Register* registerAt(std::uint16_t address) const;
    void selectBank(std::size_t window, int bank) { bank_[window] = bank; }
    std::size_t windowOf(std::uint16_t address) const { return address / layout_.bankSize; }
    std::size_t bankCount() const { return rom_.size() / layout_.bankSize; }
    // The ROM byte at `offset` within `bank`, 0xFF where the bank lies past the ROM.
    std::uint8_t romByte(int bank, std::size_t offset) const;
    // Calls `piece(address, destination, count)` for each part of a read run that lies in one
    // window.
    template <typename Piece>
    void forEachWindow(std::uint16_t address, std::uint8_t* destination, std::size_t count, Piece piece) const {
        std::size_t at = address;
        const std::size_t end = at + count;
        while (at < end) {
            const std::size_t windowEnd = std::min(end, (at / layout_.bankSize + 1) * layout_.bankSize);
            piece(static_cast<std::uint16_t>(at), destination + (at - address), windowEnd - at);
            at = windowEnd;
        }
    }
    const std::vector<std::uint8_t>& rom() const { return rom_; }

private:
    int boardBank(int value) const;
    // The first byte of the ROM a bank value shows, null where nothing answers.
    const std::uint8_t* bankData(int bank) const;

    std::vector<std::uint8_t> rom_;
    Layout layout_;
    std::array<int, kMaxWindows> bank_{};
};

}  // namespace emu
