// The USB cartridge reader as its drive shows it: an identity file, a command file that
// takes 512-byte command blocks, and the data window. One adapter with its cartridge is
// inserted. The reader checks every block (marker 'Z', CRC-16/XMODEM high byte first at
// offset 510) and drops bad ones silently, as the device would; it keeps which bus was
// started and routes the other commands of that bus to the adapter. Everything it receives
// is logged for tests, and faults (device gone, short reads, slow reads) can be switched on.
//
// Thread-safe: the FUSE program serves requests from several threads, worker tests read
// from a worker thread while the test thread inspects the log.
#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "emulator/Adapter.h"

namespace emu {

constexpr const char* kIdentityFileName = "K-DRIVER.DMP";
constexpr const char* kCommandFileName = "CMD.CMD";
constexpr const char* kWindowFileName = "DUMP.ROM";

constexpr std::uint64_t kIdentityFileSize = 0x10000;
constexpr std::uint64_t kIdentityOffset = 0x8000;
constexpr std::size_t kIdentityMaxLength = 16;
constexpr std::uint64_t kWindowFileSize = 0x1000000;
constexpr std::size_t kBlockSize = 512;
constexpr std::uint8_t kBlockMarker = 0x5A;

constexpr std::uint8_t kStartOperation = 0x01;
// Bus code of the block that switches the slot shared by Game Boy and Game Boy Advance
// cartridges; the operation byte is then the console code (0x02 or 0x03).
constexpr std::uint8_t kSlotModeBus = 0xF0;
constexpr std::uint8_t kGameBoyBus = 0x02;
constexpr std::uint8_t kGameBoyAdvanceBus = 0x03;

// One thing the reader received: a command block, or a read of the data window.
struct ReaderEvent {
    enum class Kind { Command, WindowRead };
    // What became of a command block.
    enum class Outcome {
        Executed,  // acted on (start, slot mode, or taken by the adapter)
        Rejected,  // bad marker or checksum: ignored
        Unknown,   // well-formed but meaningless here (unknown bus, bus not started, unknown operation)
    };

    Kind kind = Kind::Command;

    // Command: the whole block as received.
    std::array<std::uint8_t, kBlockSize> block{};
    Outcome outcome = Outcome::Executed;

    // Window read: as the device saw it (after any rounding the host did).
    std::uint64_t offset = 0;
    std::size_t count = 0;

    std::uint16_t code() const { return static_cast<std::uint16_t>(block[1] | (block[2] << 8)); }
    std::uint8_t bus() const { return block[1]; }
    std::uint8_t operation() const { return block[2]; }
    // Little-endian parameter values at block offsets, as command tables give them.
    std::uint8_t u8(std::size_t at) const { return block[at]; }
    std::uint16_t u16(std::size_t at) const;
    std::uint32_t u32(std::size_t at) const;
};

class Reader {
public:
    // `adapter` may be null: a reader with no cartridge inserted (its Game Boy Advance bus
    // then shows the open bus, the other buses 0xFF).
    explicit Reader(std::unique_ptr<Adapter> adapter, std::string identity = "ROMHOLD RDR 1.0");
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    // --- The drive's files -------------------------------------------------------------
    // Names of the files in the drive's root; empty once the device vanished.
    std::vector<std::string> fileNames() const;
    bool hasFile(const std::string& name) const;
    // Size of a file; -1 when there is no such file (or the device is gone).
    long long fileSize(const std::string& name) const;

    // Reads up to `count` bytes at `offset`; returns the bytes delivered (fewer at the end
    // of the file or on a short-read fault), or -1 when the file is missing.
    long long read(const std::string& name, std::uint64_t offset, void* destination, std::size_t count);

    // A write of `count` bytes into the command file. Every whole 512-byte block is one
    // command, in order; a trailing piece shorter than a block is no command and counts as
    // ignored. Returns `count`, or -1 when the device is gone.
    long long writeCommands(const void* data, std::size_t count);
    // The command file cut to `size` bytes (the host's truncate on create-always).
    bool truncateCommandFile(std::uint64_t size);

    // --- Configuration and faults ---------------------------------------------------------
    void setIdentity(const std::string& identity);  // cut to 16 bytes
    // The device disappears after `count` more accepted command writes (blocks) or window
    // reads respectively: files vanish, every call fails. 0 = vanish now.
    void vanishAfterCommands(std::size_t count);
    void vanishAfterReads(std::size_t count);
    void vanish();
    void reappear();  // plugged in again: faults cleared, bus state kept
    bool present() const;
    // Every read of the data window delivers at most `bytes` (0 = whole reads again).
    void setShortReads(std::size_t bytes);
    // Each read of the data window takes at least this long.
    void setReadDelay(std::chrono::microseconds delay);

    // --- Observation ---------------------------------------------------------------------
    std::vector<ReaderEvent> events() const;
    // Codes of the commands the reader executed, in order (rejected and unknown left out).
    std::vector<std::uint16_t> executedCodes() const;
    void clearEvents();
    // Keeping the log in memory is on by default; a long-running reader turns it off.
    void setEventLog(bool keep);
    // Called with every event as it happens (under the reader's lock: it must not call back).
    void setObserver(std::function<void(const ReaderEvent&)> observer);
    std::size_t rejectedBlocks() const;  // bad marker or checksum
    std::size_t unknownCommands() const;
    // Bus whose start command arrived last (0 = none since power-on).
    std::uint8_t startedBus() const;
    // Whether the data window shows the inserted cartridge.
    bool windowShowsCartridge() const;

private:
    void executeBlock(const std::uint8_t* block);
    ReaderEvent::Outcome route(const std::uint8_t* block);
    void record(const ReaderEvent& event);
    bool slotAllows(std::uint8_t bus) const;

    mutable std::mutex mutex_;
    std::unique_ptr<Adapter> adapter_;
    // What the Game Boy Advance bus shows with no cartridge of that kind connected: the open
    // bus, each halfword its own address (hardware notes, reading past the end of the ROM).
    std::unique_ptr<Adapter> emptyGbaSlot_;
    // The adapter the started bus reaches: the inserted cartridge's, the empty Game Boy
    // Advance slot's, or none (the window reads 0xFF).
    Adapter* onBus_ = nullptr;
    std::string identity_;
    std::vector<std::uint8_t> commandFile_;

    std::uint8_t startedBus_ = 0;
    std::uint8_t slotMode_ = 0;  // console code of the last slot-mode block, 0 = none
    bool windowOnCartridge_ = false;

    bool present_ = true;
    std::size_t commandsLeft_ = 0;  // counts down while commandLimit_ is set
    bool commandLimit_ = false;
    std::size_t readsLeft_ = 0;
    bool readLimit_ = false;
    std::size_t shortReadBytes_ = 0;
    std::chrono::microseconds readDelay_{0};

    std::vector<ReaderEvent> events_;
    bool keepEvents_ = true;
    std::function<void(const ReaderEvent&)> observer_;
    std::size_t rejected_ = 0;
    std::size_t unknown_ = 0;
};

}  // namespace emu
