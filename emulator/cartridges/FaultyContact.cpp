/*
 * Passes window reads through to the wrapped cartridge, then damages the returned bytes in the
 * caller's buffer. Random flips draw on a generator and a countdown that carry over from one read
 * to the next, so results depend on the order of reads; the stuck line depends only on offset and
 * settings.
 */
#include "FaultyContact.h"

#include <algorithm>

namespace emu {

FaultyContact::FaultyContact(std::unique_ptr<Adapter> cartridge, const ContactFaults& faults)
    : cartridge_(std::move(cartridge)) {
    setFaults(faults);
}

void FaultyContact::setFaults(const ContactFaults& faults) {
    faults_ = faults;
    // Reseeding and redrawing the gap restarts the flip sequence, even when the same faults are
    // set again.
    random_.seed(faults.seed);
    untilNextFlip_ = 0;
    if (faults_.bitErrorEvery != 0) {
        untilNextFlip_ =
            std::geometric_distribution<std::uint64_t>(1.0 / static_cast<double>(faults_.bitErrorEvery))(random_);
    }
}

void FaultyContact::readWindow(std::uint64_t offset, std::uint8_t* destination, std::size_t count) {
    cartridge_->readWindow(offset, destination, count);
    if (faults_.bitErrorEvery != 0) {
        flipBits(offset, destination, count);
    }
    // Applied after the flips, so a flip cannot move a stuck bit.
    if (faults_.stuckBit >= 0) {
        holdStuckLine(offset, destination, count);
    }
}

void FaultyContact::flipBits(std::uint64_t offset, std::uint8_t* destination, std::size_t count) {
    // Only the bytes in the faulty stretch pass the bad contact; the count to the next flip
    // runs on them alone, so the error rate there is the one set.
    const std::uint64_t end = offset + count;
    const std::uint64_t from = std::max(offset, faults_.errorsFrom);
    const std::uint64_t to = faults_.errorsTo == 0 ? end : std::min(end, faults_.errorsTo);
    std::geometric_distribution<std::uint64_t> gap(1.0 / static_cast<double>(faults_.bitErrorEvery));
    std::uniform_int_distribution<int> bit(0, 7);
    for (std::uint64_t at = from; at < to;) {
        // A gap may span reads: with 5 clean bytes left, a 3-byte read leaves 2, and the next read
        // has its third byte flipped. An empty overlap never enters the loop, so to - at cannot
        // wrap.
        if (untilNextFlip_ >= to - at) {
            untilNextFlip_ -= to - at;
            break;
        }
        at += untilNextFlip_;
        destination[at - offset] ^= static_cast<std::uint8_t>(1u << bit(random_));
        ++at;
        untilNextFlip_ = gap(random_);
    }
}

void FaultyContact::holdStuckLine(std::uint64_t offset, std::uint8_t* destination, std::size_t count) const {
    const auto mask = static_cast<std::uint8_t>(1u << faults_.stuckBit);
    for (std::size_t i = 0; i < count; ++i) {
        // Parity comes from the window offset, not the buffer index, so a read starting at an odd
        // offset still hits the right lane.
        if (faults_.stuckLane >= 0 && static_cast<int>((offset + i) & 1u) != faults_.stuckLane) {
            continue;
        }
        destination[i] = faults_.stuckValue ? (destination[i] | mask) : (destination[i] & ~mask);
    }
}

}  // namespace emu
