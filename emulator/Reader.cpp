/*
 * Emulates a cartridge reader seen as a drive with an identity file, a command file and a data
 * window. Bytes written to the command file are cut into blocks; each is checked, routed to the
 * slot switch or to the adapter on the bus, and recorded with its outcome. Window reads then come
 * from the adapter a start command connected, or give 0xFF when none is. The methods callers use
 * lock mutex_, so the helpers executeBlock, route, slotAllows and record expect it held and must
 * not call them. Tests can also script faults: vanishing, short reads and slow reads.
 */
#include "emulator/Reader.h"

#include "emulator/cartridges/GbaAdapter.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <thread>

namespace emu {

namespace {

// The buses the reader has an adapter slot for.
constexpr std::uint8_t kKnownBuses[] = {0x13, 0x14, 0x0F, kGameBoyBus, kGameBoyAdvanceBus};

bool knownBus(std::uint8_t bus) {
    return std::find(std::begin(kKnownBuses), std::end(kKnownBuses), bus) != std::end(kKnownBuses);
}

bool sharedSlotBus(std::uint8_t bus) {
    return bus == kGameBoyBus || bus == kGameBoyAdvanceBus;
}

// CRC-16/XMODEM, the reader's own check: its table is made here from the polynomial bit by
// bit, independent of the host's code, so that a fault in either shows up.
const std::array<std::uint16_t, 256>& checksumTable() {
    // Built once, on the first call. For byte 1, seven shifts take 0x0100 to 0x8000, and the
    // eighth pushes that bit out and leaves 0x1021.
    static const std::array<std::uint16_t, 256> table = [] {
        std::array<std::uint16_t, 256> made{};
        for (unsigned byte = 0; byte < made.size(); ++byte) {
            auto crc = static_cast<std::uint16_t>(byte << 8);
            for (int bit = 0; bit < 8; ++bit) {
                crc = (crc & 0x8000) ? static_cast<std::uint16_t>((crc << 1) ^ 0x1021)
                                     : static_cast<std::uint16_t>(crc << 1);
            }
            made[byte] = crc;
        }
        return made;
    }();
    return table;
}

std::uint16_t blockChecksum(const std::uint8_t* data, std::size_t length) {
    const std::array<std::uint16_t, 256>& table = checksumTable();
    std::uint16_t crc = 0;
    for (std::size_t i = 0; i < length; ++i) {
        crc = static_cast<std::uint16_t>((crc << 8) ^ table[((crc >> 8) ^ data[i]) & 0xFF]);
    }
    return crc;
}

bool blockIsValid(const std::uint8_t* block) {
    if (block[0] != kBlockMarker) {
        return false;
    }
    // The checksum is stored high byte first, unlike the low-byte-first fields that u16 and u32
    // read, and covers bytes 0 to 509, marker included.
    const std::uint16_t stored = static_cast<std::uint16_t>((block[510] << 8) | block[511]);
    return stored == blockChecksum(block, 510);
}

}  // namespace

// Low byte first: 0x34 at `at` and 0x12 after it give 0x1234. The caller keeps at + 1 inside the
// block.
std::uint16_t ReaderEvent::u16(std::size_t at) const {
    return static_cast<std::uint16_t>(block[at] | (block[at + 1] << 8));
}

std::uint32_t ReaderEvent::u32(std::size_t at) const {
    // The upper bytes are widened before their shifts, because a byte of 0x80 or more shifted by
    // 24 would not fit a signed int.
    return static_cast<std::uint32_t>(block[at]) | (static_cast<std::uint32_t>(block[at + 1]) << 8) |
           (static_cast<std::uint32_t>(block[at + 2]) << 16) | (static_cast<std::uint32_t>(block[at + 3]) << 24);
}

Reader::Reader(std::unique_ptr<Adapter> adapter, std::string identity)
    : adapter_(std::move(adapter)), emptyGbaSlot_(std::make_unique<GbaAdapter>(GbaCartridge({}))) {
    setIdentity(identity);
}

std::vector<std::string> Reader::fileNames() const {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!present_) {
        return {};
    }
    return {kIdentityFileName, kCommandFileName, kWindowFileName};
}

bool Reader::hasFile(const std::string& name) const {
    // No lock here: fileSize takes the same mutex, which one thread cannot take twice.
    return fileSize(name) >= 0;
}

long long Reader::fileSize(const std::string& name) const {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!present_) {
        return -1;
    }
    if (name == kIdentityFileName) {
        return static_cast<long long>(kIdentityFileSize);
    }
    if (name == kCommandFileName) {
        return static_cast<long long>(commandFile_.size());
    }
    if (name == kWindowFileName) {
        return static_cast<long long>(kWindowFileSize);
    }
    return -1;
}

long long Reader::read(const std::string& name, std::uint64_t offset, void* destination, std::size_t count) {
    std::chrono::microseconds delay{0};
    long long delivered = -1;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!present_) {
            return -1;
        }
        auto* out = static_cast<std::uint8_t*>(destination);
        auto clip = [&](std::uint64_t fileSize) -> std::size_t {
            if (offset >= fileSize) {
                return 0;
            }
            return static_cast<std::size_t>(std::min<std::uint64_t>(count, fileSize - offset));
        };

        if (name == kIdentityFileName) {
            const std::size_t n = clip(kIdentityFileSize);
            std::memset(out, 0, n);
            // The file is zeros with the text laid over it. A read starting 4 bytes into the text
            // puts identity_[4] in out[0], and characters outside the request are skipped.
            for (std::size_t i = 0; i < identity_.size(); ++i) {
                const std::uint64_t at = kIdentityOffset + i;
                if (at >= offset && at < offset + n) {
                    out[at - offset] = static_cast<std::uint8_t>(identity_[i]);
                }
            }
            return static_cast<long long>(n);
        }
        if (name == kCommandFileName) {
            const std::size_t n = clip(commandFile_.size());
            if (n > 0) {
                std::memcpy(out, commandFile_.data() + offset, n);
            }
            return static_cast<long long>(n);
        }
        if (name != kWindowFileName) {
            return -1;
        }

        std::size_t n = clip(kWindowFileSize);
        if (shortReadBytes_ != 0 && n > shortReadBytes_) {
            n = shortReadBytes_;
        }
        ReaderEvent event;
        event.kind = ReaderEvent::Kind::WindowRead;
        event.offset = offset;
        event.count = count;
        record(event);

        if (onBus_ != nullptr && n > 0) {
            onBus_->readWindow(offset, out, n);
        } else {
            std::memset(out, 0xFF, n);
        }
        delivered = static_cast<long long>(n);
        delay = readDelay_;
        if (readLimit_) {
            // The read that uses up the limit still delivers its bytes; the reader is gone from
            // the next call on. Reads of the other two files return earlier and do not count.
            if (readsLeft_ <= 1) {
                present_ = false;
            }
            readsLeft_ = readsLeft_ > 0 ? readsLeft_ - 1 : 0;
        }
    }
    // Slept after the lock is released, so other threads can use the reader meanwhile.
    if (delay.count() > 0) {
        std::this_thread::sleep_for(delay);
    }
    return delivered;
}

long long Reader::writeCommands(const void* data, std::size_t count) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!present_) {
        return -1;
    }
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    commandFile_.assign(bytes, bytes + count);

    std::size_t at = 0;
    // With 512-byte blocks, 1200 bytes run two blocks and leave 176, counted below as one
    // rejection. Rejected blocks use up the vanish limit too, and once it is reached the blocks
    // that follow are dropped.
    for (; at + kBlockSize <= count && present_; at += kBlockSize) {
        executeBlock(bytes + at);
        if (commandLimit_) {
            if (commandsLeft_ <= 1) {
                present_ = false;
            }
            commandsLeft_ = commandsLeft_ > 0 ? commandsLeft_ - 1 : 0;
        }
    }
    if (at < count && present_) {
        // A piece shorter than a block never reaches the command decoder.
        ++rejected_;
    }
    // The whole count is reported even if blocks were rejected or the reader vanished midway;
    // outcomes show in the events and counters.
    return static_cast<long long>(count);
}

bool Reader::truncateCommandFile(std::uint64_t size) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!present_) {
        return false;
    }
    // Growth is zero-filled and stops at 64 blocks; a larger size is cut without failing. No
    // command runs from here.
    commandFile_.resize(static_cast<std::size_t>(std::min<std::uint64_t>(size, kBlockSize * 64)), 0);
    return true;
}

void Reader::executeBlock(const std::uint8_t* block) {
    ReaderEvent event;
    event.kind = ReaderEvent::Kind::Command;
    std::memcpy(event.block.data(), block, kBlockSize);
    if (!blockIsValid(block)) {
        event.outcome = ReaderEvent::Outcome::Rejected;
        ++rejected_;
    } else {
        event.outcome = route(block);
        if (event.outcome == ReaderEvent::Outcome::Unknown) {
            ++unknown_;
        }
    }
    record(event);
}

bool Reader::slotAllows(std::uint8_t bus) const {
    // The two Game Boy buses share one slot, so each is allowed only while slotMode_ names it;
    // other buses are unaffected.
    return !sharedSlotBus(bus) || slotMode_ == bus;
}

ReaderEvent::Outcome Reader::route(const std::uint8_t* block) {
    const std::uint8_t bus = block[1];
    const std::uint8_t operation = block[2];

    if (bus == kSlotModeBus) {
        if (!sharedSlotBus(operation)) {
            return ReaderEvent::Outcome::Unknown;
        }
        slotMode_ = operation;
        // Switching the shared slot disconnects a cartridge of the other kind.
        if (sharedSlotBus(startedBus_) && !slotAllows(startedBus_)) {
            // Switching back does not reconnect it; that takes a new start command.
            windowOnCartridge_ = false;
            onBus_ = nullptr;
        }
        return ReaderEvent::Outcome::Executed;
    }
    if (!knownBus(bus)) {
        return ReaderEvent::Outcome::Unknown;
    }
    if (operation == kStartOperation) {
        startedBus_ = bus;
        // A start for a known bus counts as executed even when nothing connects; onBus_ then stays
        // null, the window reads 0xFF and later commands on that bus are unknown.
        windowOnCartridge_ = adapter_ && adapter_->busCode() == bus && slotAllows(bus);
        onBus_ = nullptr;
        if (windowOnCartridge_) {
            onBus_ = adapter_.get();
            onBus_->start();
        } else if (bus == kGameBoyAdvanceBus && slotAllows(bus)) {
            // The Game Boy Advance bus is the reader's own: with no cartridge of that kind in
            // the slot, its address phase still happens and the lines keep the address.
            onBus_ = emptyGbaSlot_.get();
        }
        return ReaderEvent::Outcome::Executed;
    }
    if (bus != startedBus_ || onBus_ == nullptr) {
        return ReaderEvent::Outcome::Unknown;
    }
    return onBus_->command(block) ? ReaderEvent::Outcome::Executed : ReaderEvent::Outcome::Unknown;
}

void Reader::setIdentity(const std::string& identity) {
    std::lock_guard<std::mutex> lock(mutex_);
    identity_ = identity.substr(0, kIdentityMaxLength);
}

// With a count of 2, the second block still runs and the reader vanishes after it. Zero must be
// handled here, because the countdown is looked at only after a block has run.
void Reader::vanishAfterCommands(std::size_t count) {
    std::lock_guard<std::mutex> lock(mutex_);
    commandLimit_ = true;
    commandsLeft_ = count;
    if (count == 0) {
        present_ = false;
    }
}

void Reader::vanishAfterReads(std::size_t count) {
    std::lock_guard<std::mutex> lock(mutex_);
    readLimit_ = true;
    readsLeft_ = count;
    if (count == 0) {
        present_ = false;
    }
}

void Reader::vanish() {
    std::lock_guard<std::mutex> lock(mutex_);
    present_ = false;
}

// Drops both countdowns, or a spent one would take the reader away again at the next block or
// window read. Bus, slot mode and log stay as they were.
void Reader::reappear() {
    std::lock_guard<std::mutex> lock(mutex_);
    present_ = true;
    commandLimit_ = false;
    readLimit_ = false;
}

bool Reader::present() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return present_;
}

// Zero turns the limit off. It caps window reads; the other two files are not shortened by it.
void Reader::setShortReads(std::size_t bytes) {
    std::lock_guard<std::mutex> lock(mutex_);
    shortReadBytes_ = bytes;
}

void Reader::setReadDelay(std::chrono::microseconds delay) {
    std::lock_guard<std::mutex> lock(mutex_);
    readDelay_ = delay;
}

std::vector<ReaderEvent> Reader::events() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return events_;
}

// Drawn from the event log, so the list is empty while logging is off.
std::vector<std::uint16_t> Reader::executedCodes() const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<std::uint16_t> codes;
    for (const ReaderEvent& event : events_) {
        if (event.kind == ReaderEvent::Kind::Command && event.outcome == ReaderEvent::Outcome::Executed) {
            codes.push_back(event.code());
        }
    }
    return codes;
}

void Reader::record(const ReaderEvent& event) {
    if (keepEvents_) {
        events_.push_back(event);
    }
    if (observer_) {
        // Runs with mutex_ held, so an observer that calls a locking method of this reader would
        // deadlock.
        observer_(event);
    }
}

void Reader::setEventLog(bool keep) {
    std::lock_guard<std::mutex> lock(mutex_);
    keepEvents_ = keep;
    // Switching the log off also drops what it held; the observer goes on receiving events.
    if (!keep) {
        events_.clear();
    }
}

void Reader::setObserver(std::function<void(const ReaderEvent&)> observer) {
    std::lock_guard<std::mutex> lock(mutex_);
    observer_ = std::move(observer);
}

void Reader::clearEvents() {
    std::lock_guard<std::mutex> lock(mutex_);
    events_.clear();
}

std::size_t Reader::rejectedBlocks() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return rejected_;
}

std::size_t Reader::unknownCommands() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return unknown_;
}

std::uint8_t Reader::startedBus() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return startedBus_;
}

bool Reader::windowShowsCartridge() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return windowOnCartridge_;
}

}  // namespace emu
