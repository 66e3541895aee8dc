// The reader's Super Famicom adapter (bus code 0x0F) with a cartridge board in it, or with
// an empty slot. Operation 0x04 selects which half of the 24-bit bus the data window
// shows (window offset X in half h is bus address h × 0x800000 + X); operation 0x03 writes
// one byte on the bus. The adapter asserts /ROMSEL for every window read.
#pragma once

#include "emulator/Adapter.h"
#include "emulator/cartridges/SfcBoard.h"

#include <memory>
#include <string>
#include <vector>

namespace emu {

class SfcAdapter : public Adapter {
public:
    // `board` may be null: an empty slot, where every read gives 0xFF.
    explicit SfcAdapter(std::unique_ptr<SfcBoard> board);

    // A cartridge holding `image`, on the board its internal header names (map mode, chipset
    // and its sub-type), with battery RAM as the header sizes it. Images without a
    // recognisable header go on a LoROM board. A chipset with no board model here is refused
    // (null, the reason in `error`), never put on another board. `option` may be
    // kSdd1RomSelIgnored for an S-DD1 cartridge that ignores register writes with /ROMSEL low,
    // or kPastRomOpenBus for a coprocessor board that shows open bus past its ROM's
    // power-of-two space instead of repeating it (the notes do not say which).
    static std::unique_ptr<SfcAdapter> forImage(std::vector<std::uint8_t> image, const std::string& option = {},
                                                std::string* error = nullptr);
    static std::unique_ptr<SfcBoard> boardFor(std::vector<std::uint8_t> image, const std::string& option,
                                              std::string& error);
    // The cartridge factory's builder: the board follows from the header; the mapper name
    // may only be the S-DD1 option.
    static std::unique_ptr<Adapter> create(std::vector<std::uint8_t> rom, const std::string& mapper,
                                           std::string& error);

    static constexpr std::uint8_t kBusCode = 0x0F;
    static constexpr std::uint8_t kBusWriteByte = 0x03;
    static constexpr std::uint8_t kHalfSelect = 0x04;
    static constexpr std::uint32_t kHalfBytes = 0x800000;
    static constexpr const char* kSdd1RomSelIgnored = "sdd1-romsel-ignored";
    static constexpr const char* kPastRomOpenBus = "past-rom-open-bus";
    static constexpr std::size_t kObc1RamBytes = 0x2000;

    std::uint8_t busCode() const override { return kBusCode; }
    bool command(const std::uint8_t* block) override;
    void readWindow(std::uint64_t offset, std::uint8_t* destination, std::size_t count) override;

    const SfcBoard* board() const { return board_.get(); }
    std::uint32_t half() const { return half_; }

private:
    std::unique_ptr<SfcBoard> board_;
    std::uint32_t half_ = 0;
};

}  // namespace emu
