// A cartridge whose edge contacts are worn or dirty, between the reader's slot and any
// other cartridge model: every byte the adapter gives the data window passes the contacts
// on its way. Three faults, each off unless set: a data bit flipped now and then on a read
// (a contact that touches and lets go, so no two reads need agree), the same confined to a
// stretch of the window, and a data line that never moves (a broken trace or a contact that
// never touches, the same on every read). The faults are the cartridge's: the reader passes
// on what it is given, and the client learns of them only from what it reads.
#pragma once

#include "emulator/Adapter.h"

#include <cstdint>
#include <memory>
#include <random>

namespace emu {

struct ContactFaults {
    // On average one byte in this many read has one bit flipped; 0 = none.
    std::uint64_t bitErrorEvery = 0;
    // The flips happen only at window offsets in [errorsFrom, errorsTo); errorsTo 0 = everywhere.
    std::uint64_t errorsFrom = 0;
    std::uint64_t errorsTo = 0;
    // A data line stuck at stuckValue: bit `stuckBit` (0-7) of every byte, or, on a 16-bit
    // bus, only of the bytes on one lane (stuckLane 0: even window offsets, 1: odd). -1 = none.
    int stuckBit = -1;
    int stuckLane = -1;
    bool stuckValue = false;
    // Where the flips fall is drawn from this seed, so a run can be repeated.
    std::uint32_t seed = 1;

    bool any() const { return bitErrorEvery != 0 || stuckBit >= 0; }
};

class FaultyContact : public Adapter {
public:
    FaultyContact(std::unique_ptr<Adapter> cartridge, const ContactFaults& faults);

    std::uint8_t busCode() const override { return cartridge_->busCode(); }
    void start() override { cartridge_->start(); }
    bool command(const std::uint8_t* block) override { return cartridge_->command(block); }
    void readWindow(std::uint64_t offset, std::uint8_t* destination, std::size_t count) override;

    // The contacts get worse (or are cleaned) with the cartridge in the slot.
    void setFaults(const ContactFaults& faults);

private:
    void flipBits(std::uint64_t offset, std::uint8_t* destination, std::size_t count);
    void holdStuckLine(std::uint64_t offset, std::uint8_t* destination, std::size_t count) const;

    std::unique_ptr<Adapter> cartridge_;
    ContactFaults faults_;
    std::mt19937_64 random_;
    // Bytes left to pass the contacts cleanly before the next flip.
    std::uint64_t untilNextFlip_ = 0;
};

}  // namespace emu
