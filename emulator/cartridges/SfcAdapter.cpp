#include "emulator/cartridges/SfcAdapter.h"

#include "emulator/cartridges/Sfc96MbitBoard.h"
#include "emulator/cartridges/SfcExHiRomBoard.h"
#include "emulator/cartridges/SfcHiRomBoard.h"
#include "emulator/cartridges/SfcLoRomBoard.h"
#include "emulator/cartridges/SfcRomHeader.h"
#include "emulator/cartridges/SfcSdd1Board.h"
#include "emulator/cartridges/SfcSuperFxBoard.h"

#include <algorithm>
#include <utility>

namespace emu {

namespace {

constexpr std::size_t kHalfOffset = 3;
constexpr std::size_t kAddressOffset = 3;
constexpr std::size_t kValueOffset = 7;
constexpr std::size_t kExHiRomLargest = 0x800000;
// Super FX carts without an extended header carry 32 KB of GSU RAM.
constexpr std::size_t kSuperFxDefaultRam = 0x8000;

// Battery RAM as it comes from the shop: a pattern no ROM image of ours holds, so that a
// read answered by the RAM shows up.
std::vector<std::uint8_t> freshRam(std::size_t bytes) {
    std::vector<std::uint8_t> ram(bytes);
    for (std::size_t i = 0; i < bytes; ++i) {
        ram[i] = static_cast<std::uint8_t>(0xA5 ^ (i >> 8));
    }
    return ram;
}

bool isSdd1(std::uint8_t chip) {
    return chip == 0x43 || chip == 0x45;
}
bool isSuperFx(std::uint8_t chip) {
    return chip == 0x13 || chip == 0x14 || chip == 0x15 || chip == 0x1A;
}
// Chipset low nibble 1 = ROM+RAM, 2 = ROM+RAM+battery; 4-6 and 9 add RAM to a coprocessor.
bool chipHasRam(std::uint8_t chip) {
    const std::uint8_t parts = chip & 0x0F;
    return parts == 1 || parts == 2 || parts == 4 || parts == 5 || parts == 9;
}

}  // namespace

SfcAdapter::SfcAdapter(std::unique_ptr<SfcBoard> board) : board_(std::move(board)) {}

std::unique_ptr<SfcAdapter> SfcAdapter::forImage(std::vector<std::uint8_t> image) {
    const std::optional<SfcRomHeader> header = SfcRomHeader::locate(image);
    std::unique_ptr<SfcBoard> board;
    if (!header) {
        board = std::make_unique<SfcLoRomBoard>(std::move(image));
    } else {
        const std::size_t ramBytes =
            chipHasRam(header->chipType) ? SfcRomHeader::ramBytesForCode(header->ramSizeCode) : 0;
        if (isSdd1(header->chipType)) {
            board = std::make_unique<SfcSdd1Board>(std::move(image), freshRam(ramBytes));
        } else if (isSuperFx(header->chipType)) {
            std::size_t gsuRam = kSuperFxDefaultRam;
            if (header->developerId == SfcRomHeader::kExtendedHeaderMarker) {
                gsuRam = SfcRomHeader::ramBytesForCode(header->expansionRamCode);
            }
            board = std::make_unique<SfcSuperFxBoard>(std::move(image), freshRam(gsuRam));
        } else if (header->layout == SfcRomHeader::Layout::ExHiRom) {
            if (image.size() > kExHiRomLargest) {
                board = std::make_unique<Sfc96MbitBoard>(std::move(image));
            } else {
                board = std::make_unique<SfcExHiRomBoard>(std::move(image));
            }
        } else if (header->layout == SfcRomHeader::Layout::HiRom) {
            board = std::make_unique<SfcHiRomBoard>(std::move(image));
        } else {
            board = std::make_unique<SfcLoRomBoard>(std::move(image), freshRam(ramBytes));
        }
    }
    return std::make_unique<SfcAdapter>(std::move(board));
}

std::unique_ptr<Adapter> SfcAdapter::create(std::vector<std::uint8_t> rom, const std::string& mapper,
                                            std::string& error) {
    if (!mapper.empty()) {
        error = "SFC boards follow from the ROM's internal header; no mapper name is taken";
        return nullptr;
    }
    if (rom.empty()) {
        error = "an SFC ROM needs at least one byte";
        return nullptr;
    }
    return forImage(std::move(rom));
}

bool SfcAdapter::command(const std::uint8_t* block) {
    switch (block[2]) {
        case kHalfSelect:
            if (block[kHalfOffset] > 1) {
                return false;
            }
            half_ = block[kHalfOffset];
            return true;
        case kBusWriteByte:
            if (board_) {
                const std::uint32_t address =
                    block[kAddressOffset] | (block[kAddressOffset + 1] << 8) | (block[kAddressOffset + 2] << 16);
                board_->write(address, block[kValueOffset]);
            }
            return true;
        default:
            return false;
    }
}

void SfcAdapter::readWindow(std::uint64_t offset, std::uint8_t* destination, std::size_t count) {
    std::fill(destination, destination + count, SfcBoard::kOpenBus);
    if (!board_ || offset >= kHalfBytes) {
        return;
    }
    const std::size_t inside = static_cast<std::size_t>(std::min<std::uint64_t>(count, kHalfBytes - offset));
    const std::uint32_t base = half_ * kHalfBytes + static_cast<std::uint32_t>(offset);
    for (std::size_t i = 0; i < inside; ++i) {
        destination[i] = board_->read(base + static_cast<std::uint32_t>(i));
    }
}

}  // namespace emu
