// A Super Famicom cartridge board as the reader's SFC adapter reaches it. The reader holds
// /ROMSEL low for every access, so what answers at a 24-bit bus address depends only on
// which address lines the board wires to its ROM, RAM and registers. One subclass per board.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace emu {

class SfcBoard {
public:
    // `ram` is the battery RAM as it was when the cartridge went in (empty: no RAM).
    explicit SfcBoard(std::vector<std::uint8_t> rom, std::vector<std::uint8_t> ram = {});
    virtual ~SfcBoard() = default;

    // The byte the board drives for a read of bus address `address` (bank × 0x10000 + offset).
    virtual std::uint8_t read(std::uint32_t address) const = 0;
    // `count` reads from bus address `address` on (within the 24-bit bus), as read() answers
    // them: stretches of ROM copied whole, every other address through read().
    void readRun(std::uint32_t address, std::uint8_t* destination, std::size_t count) const;
    // A write on the bus. ROM ignores writes; boards with RAM or registers override.
    virtual void write(std::uint32_t address, std::uint8_t value);

    // What a coprocessor board shows for a ROM address past its ROM's power-of-two space.
    // The notes (6.2) give the repeat for boards whose ROM hangs on the bus by its address
    // lines; where a coprocessor decodes the bus they say nothing, so it is an option of the
    // model: the repeat, or open bus.
    enum class PastRom { Mirror, OpenBus };
    void showPastRom(PastRom past) { pastRom_ = past; }

    const std::vector<std::uint8_t>& rom() const { return rom_; }
    const std::vector<std::uint8_t>& ram() const { return ram_; }

    static constexpr std::uint8_t kOpenBus = 0xFF;

protected:
    static constexpr std::uint32_t kA15 = 0x8000;
    static constexpr std::uint32_t kA22 = 0x400000;
    static constexpr std::uint32_t kA23 = 0x800000;
    // A chip wired LoROM-style (A15 not connected) shows 32 KB per bank.
    static constexpr std::uint32_t kLoRomBankBytes = 0x8000;
    static constexpr std::uint32_t kBankBytes = 0x10000;
    // The 8 KB at 0x6000-0x7FFF of banks 0x00-0x3F/0x80-0xBF, where boards put RAM or a chip.
    static constexpr std::uint32_t kWindowFirst = 0x6000;
    static constexpr std::uint32_t kWindowBytes = 0x2000;

    static constexpr std::uint32_t bankOf(std::uint32_t address) { return (address >> 16) & 0xFF; }
    static constexpr std::uint32_t offsetOf(std::uint32_t address) { return address & 0xFFFF; }
    // `offset` lies in the `bytes` from `first`.
    static constexpr bool within(std::uint32_t offset, std::uint32_t first, std::uint32_t bytes) {
        return offset >= first && offset - first < bytes;
    }
    // The address in a chip wired LoROM-style of bus `address`, its bank counted `bank`
    // from the chip's first.
    static constexpr std::uint32_t loRomChipAddress(std::uint32_t bank, std::uint32_t address) {
        return bank * kLoRomBankBytes + (offsetOf(address) & (kLoRomBankBytes - 1));
    }

    // Whether read() answers `address` with romAt(`romAddress`) and the `bytes` addresses from
    // it (at least 1) with the ROM bytes that follow; false where RAM, a register or a chip
    // answers, or nothing. Without an override every address goes through read().
    virtual bool romStretch(std::uint32_t address, std::uint32_t& romAddress, std::uint32_t& bytes) const;
    // The bytes from `address` to the end of its aligned `span` (a power of two).
    static constexpr std::uint32_t toSpanEnd(std::uint32_t address, std::uint32_t span) {
        return span - (address & (span - 1));
    }
    // romStretch() of a chip wired LoROM-style in banks 0x00-0x3F and 0x80-0xBF from offset
    // 0x8000 on; false elsewhere.
    static bool lowBanksLoRomStretch(std::uint32_t address, std::uint32_t& romAddress, std::uint32_t& bytes) {
        if ((address & kA22) || (offsetOf(address) & kA15) == 0) {
            return false;
        }
        romAddress = loRomChipAddress(bankOf(address) & 0x3F, address);
        bytes = toSpanEnd(address, kLoRomBankBytes);
        return true;
    }

    // ROM byte at a ROM address; a smaller ROM repeats, the larger chip of an odd-sized
    // ROM at 0 and the smaller part repeating above it.
    std::uint8_t romAt(std::uint32_t romAddress) const;
    // `count` ROM bytes from a ROM address on, each as romAt() gives it.
    void copyRom(std::uint32_t romAddress, std::uint8_t* destination, std::size_t count) const;
    // RAM byte at a RAM address, repeating modulo the RAM size; open bus without RAM.
    std::uint8_t ramAt(std::uint32_t ramAddress) const;
    void setRamAt(std::uint32_t ramAddress, std::uint8_t value);
    bool hasRam() const { return !ram_.empty(); }

private:
    // Whether a ROM address lies past the ROM's power-of-two space and reads open bus.
    bool openBusAt(std::uint64_t romAddress) const;

    std::vector<std::uint8_t> rom_;
    std::vector<std::uint8_t> ram_;
    PastRom pastRom_ = PastRom::Mirror;
};

}  // namespace emu
