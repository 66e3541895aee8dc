/*
 * Presents a Master System cartridge on a 16-bit bus, where each cartridge byte sits at an odd bus
 * address and bus address divided by two is the cartridge address. create() checks the board name
 * and ROM size and builds the adapter from a table row. After that command() passes bus writes to
 * the cartridge, which may switch its banks, and readWindow() spreads its bytes over the lanes.
 */
#include "emulator/cartridges/SmsAdapter.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace emu {

namespace {

constexpr std::size_t kAddressOffset = 3;                // bus byte address, 32-bit little-endian
constexpr std::size_t kValueOffset = 9;                  // value written, 16-bit little-endian
constexpr std::uint64_t kCartridgeAddressMask = 0xFFFF;  // A16 and up are not wired

std::uint32_t le32(const std::uint8_t* bytes) {
    // Each byte is widened before its shift, so a top byte of 0x80 or more does not overflow a
    // signed int.
    return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
           static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

struct Board {
    const char* mapper;
    SegaMapperRevision revision;
    std::size_t ramSize;
    SmsMapper kind;
    SmsPastRom pastRom;
};

// One row for each accepted board name. knownMapper(), mapperNames() and create() all use this
// table, so a new row is accepted and listed in the error text without other changes.
constexpr Board kBoards[] = {
    {"", SegaMapperRevision::Full, 0, SmsMapper::BySize, SmsPastRom::Repeat},
    {"open", SegaMapperRevision::Full, 0, SmsMapper::BySize, SmsPastRom::OpenBus},
    {"slot2", SegaMapperRevision::Slot2Only, 0, SmsMapper::BySize, SmsPastRom::Repeat},
    {"ram", SegaMapperRevision::Full, SmsAdapter::kBoardRamSize, SmsMapper::BySize, SmsPastRom::Repeat},
    {"sega", SegaMapperRevision::Full, 0, SmsMapper::Sega, SmsPastRom::Repeat},
    {"codemasters", SegaMapperRevision::Full, 0, SmsMapper::Codemasters, SmsPastRom::Repeat},
};

const Board* findBoard(const std::string& mapper) {
    for (const Board& board : kBoards) {
        if (mapper == board.mapper) {
            return &board;
        }
    }
    return nullptr;
}

}  // namespace

bool SmsAdapter::knownMapper(const std::string& mapper) {
    return findBoard(mapper) != nullptr;
}

std::string SmsAdapter::mapperNames() {
    std::string names;
    for (const Board& board : kBoards) {
        names += names.empty() ? "" : ", ";
        // The row with an empty name is printed as (none) so that it stays visible in the list.
        names += *board.mapper ? board.mapper : "(none)";
    }
    return names;
}

std::unique_ptr<Adapter> SmsAdapter::create(std::vector<std::uint8_t> rom, const std::string& mapper,
                                            std::string& error) {
    // The result points into the constant table, so it stays valid after the lookup. On each
    // failure below, error is set and a null pointer returned.
    const Board* board = findBoard(mapper);
    if (board == nullptr) {
        error = "unknown Master System board '" + mapper + "' (known: " + mapperNames() + ")";
        return nullptr;
    }
    if (rom.empty()) {
        error = "the Master System ROM is empty";
        return nullptr;
    }
    if (rom.size() > kMaxRomSize) {
        error = "the Sega mapper reaches at most 1 MB (64 banks of 16 KB)";
        return nullptr;
    }
    return std::make_unique<SmsAdapter>(std::move(rom), board->ramSize, board->revision, board->kind, board->pastRom);
}

SmsAdapter::SmsAdapter(std::vector<std::uint8_t> rom, std::size_t ramSize, SegaMapperRevision revision,
                       SmsMapper mapper, SmsPastRom pastRom)
    : cartridge_(std::move(rom), ramSize, revision, mapper, pastRom) {}

// Returns false for anything but a bus write, leaving the cartridge untouched. The block must hold
// at least 10 bytes, as the value is read at offset 9.
bool SmsAdapter::command(const std::uint8_t* block) {
    if (block[2] != kBusWrite) {
        return false;
    }
    const std::uint32_t busAddress = le32(block + kAddressOffset);
    // Eight data lines: only the low byte of the value reaches the cartridge.
    const std::uint8_t value = block[kValueOffset];
    // Bus address 0x1FFFD becomes cartridge address 0xFFFE. The lowest address bit is lost in the
    // shift, so even and odd bus addresses write to the same place.
    cartridge_.write(static_cast<std::uint16_t>((busAddress >> 1) & kCartridgeAddressMask), value);
    return true;
}

void SmsAdapter::readWindow(std::uint64_t offset, std::uint8_t* destination, std::size_t count) {
    // The cartridge's bytes are read in runs, then spread onto the odd byte lane.
    constexpr std::size_t kPiece = 0x1000;
    constexpr std::uint64_t kBusSpan = (kCartridgeAddressMask + 1) * 2;
    // The extra byte is for a full piece that starts at an odd address: bus bytes 1 to 0x1000
    // touch cartridge addresses 0 to 0x800, which is 0x801 bytes.
    std::uint8_t cartridgeBytes[kPiece / 2 + 1];
    std::size_t done = 0;
    while (done < count) {
        const std::uint64_t first = offset + done;
        // Up to where the cartridge address wraps, so that the run is one stretch of it.
        const std::size_t piece = static_cast<std::size_t>(
            std::min<std::uint64_t>({count - done, kPiece, kBusSpan - (first & (kBusSpan - 1))}));
        const std::uint64_t firstAddress = (first >> 1) & kCartridgeAddressMask;
        // Counts the cartridge addresses touched, including partly covered ones at both ends. Four
        // bytes from 0x1FFFE make two pieces: one address at 0xFFFF, then one at 0x0000.
        const std::size_t addresses = static_cast<std::size_t>(((first + piece - 1) >> 1) - (first >> 1) + 1);
        cartridge_.read(static_cast<std::uint16_t>(firstAddress), cartridgeBytes, addresses);
        std::uint8_t* out = destination + done;
        // Even bus bytes keep this fill, because no cartridge data line drives them.
        std::memset(out, SmsCartridge::kOpenBus, piece);
        // Every odd bus byte, from the first in the piece, shows the next cartridge byte.
        for (std::size_t i = (first & 1) ? 0 : 1, k = 0; i < piece; i += 2, ++k) {
            out[i] = cartridgeBytes[k];
        }
        done += piece;
    }
}

}  // namespace emu
