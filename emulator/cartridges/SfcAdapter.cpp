/*
 * Chooses a cartridge board from the image's internal header and an option string, then lets a
 * host reach that board through commands and a read window. create() and forImage() both go
 * through boardFor(), which returns either a board or nullptr with a reason. Afterwards command()
 * selects which half of the address space the window shows or puts a write on the bus, and
 * readWindow() copies from the selected half.
 */
#include "emulator/cartridges/SfcAdapter.h"

#include "emulator/cartridges/SfcCx4Board.h"
#include "emulator/cartridges/SfcDspBoard.h"
#include "emulator/cartridges/SfcExHiRomBoard.h"
#include "emulator/cartridges/SfcHiRomBoard.h"
#include "emulator/cartridges/SfcLoRomBoard.h"
#include "emulator/cartridges/SfcObc1Board.h"
#include "emulator/cartridges/SfcRomHeader.h"
#include "emulator/cartridges/SfcSa1Board.h"
#include "emulator/cartridges/SfcSdd1Board.h"
#include "emulator/cartridges/SfcSpc7110Board.h"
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
        // The value changes every 256 bytes: offsets 0x000-0x0FF hold 0xA5, 0x100-0x1FF hold 0xA4.
        // The whole pattern repeats after 64 KB.
        ram[i] = static_cast<std::uint8_t>(0xA5 ^ (i >> 8));
    }
    return ram;
}

// Chipset low nibble 1 = ROM+RAM, 2 = ROM+RAM+battery; 4-6 and 9 add RAM to a coprocessor.
bool chipHasRam(std::uint8_t chip) {
    // The high nibble, which tells coprocessors apart, is dropped: 0x35 counts as 5 and has RAM,
    // 0x43 counts as 3 and has none.
    const std::uint8_t parts = chip & 0x0F;
    return parts == 1 || parts == 2 || parts == 4 || parts == 5 || parts == 9;
}

std::string hexByte(std::uint8_t value) {
    static const char digits[] = "0123456789ABCDEF";
    return std::string("0x") + digits[value >> 4] + digits[value & 0x0F];
}

// The boards a chipset byte names, from the hardware notes' chipset table. A chipset of
// none of these rows has no model here.
enum class Family { Plain, Dsp, SuperFx, Obc1, Sa1, Sdd1, Cx4, Spc7110 };
struct ChipRow {
    std::uint8_t chip;
    Family family;
    int subType;  // the extended header's chipset sub-type that must go with it, -1 any
};
// The first matching row wins. Rows with a sub-type match only together with it, so 0xF3 with any
// sub-type but 0x10 finds no board.
constexpr ChipRow kChipRows[] = {
    {0x00, Family::Plain, -1},   {0x01, Family::Plain, -1},     {0x02, Family::Plain, -1},
    {0x03, Family::Dsp, -1},     {0x05, Family::Dsp, -1},       {0x13, Family::SuperFx, -1},
    {0x14, Family::SuperFx, -1}, {0x15, Family::SuperFx, -1},   {0x1A, Family::SuperFx, -1},
    {0x25, Family::Obc1, -1},    {0x32, Family::Sa1, -1},       {0x34, Family::Sa1, -1},
    {0x35, Family::Sa1, -1},     {0x43, Family::Sdd1, -1},      {0x45, Family::Sdd1, -1},
    {0xF3, Family::Cx4, 0x10},   {0xF5, Family::Spc7110, 0x00}, {0xF9, Family::Spc7110, 0x00},
};

const ChipRow* chipRow(const SfcRomHeader& header) {
    for (const ChipRow& row : kChipRows) {
        if (row.chip == header.chipType && (row.subType < 0 || row.subType == header.chipSubType)) {
            return &row;
        }
    }
    return nullptr;
}

// Boards whose ROM hangs on the bus by its address lines alone.
bool coprocessorBoard(const SfcBoard& board) {
    return dynamic_cast<const SfcLoRomBoard*>(&board) == nullptr &&
           dynamic_cast<const SfcHiRomBoard*>(&board) == nullptr;
}

}  // namespace

SfcAdapter::SfcAdapter(std::unique_ptr<SfcBoard> board) : board_(std::move(board)) {}

std::unique_ptr<SfcBoard> SfcAdapter::boardFor(std::vector<std::uint8_t> image, const std::string& option,
                                               std::string& error) {
    // This option is not tied to one board, so the board is first built as if no option were given
    // and then adjusted. The nested call gets an empty string and cannot come back here. As only
    // one option string is taken, this cannot be combined with the S-DD1 one.
    if (option == kPastRomOpenBus) {
        std::unique_ptr<SfcBoard> board = boardFor(std::move(image), std::string(), error);
        if (board && !coprocessorBoard(*board)) {
            error = std::string("the option ") + kPastRomOpenBus +
                    " is for coprocessor boards; a board without one repeats its ROM by its address lines";
            return nullptr;
        }
        if (board) {
            board->showPastRom(SfcBoard::PastRom::OpenBus);
        }
        return board;
    }
    // The header is read before any branch below moves the image into a board; after such a move
    // neither its bytes nor its size may be relied on.
    const std::optional<SfcRomHeader> header = SfcRomHeader::locate(image);
    // Checked ahead of the header, so a misspelt option is reported as unknown even for an image
    // without one.
    if (!option.empty() && option != kSdd1RomSelIgnored) {
        error =
            "unknown SFC board option '" + option + "' (known: " + kSdd1RomSelIgnored + ", " + kPastRomOpenBus + ")";
        return nullptr;
    }
    if (!header) {
        if (!option.empty()) {
            error = "the option " + option + " is for S-DD1 cartridges; this image has no SFC header";
            return nullptr;
        }
        // Without a header there is no RAM size to go by, so the board is given the ROM alone.
        return std::make_unique<SfcLoRomBoard>(std::move(image));
    }
    const ChipRow* row = chipRow(*header);
    if (!row) {
        error = "the SFC chipset " + hexByte(header->chipType) + " (sub-type " + hexByte(header->chipSubType) +
                ") has no board model";
        return nullptr;
    }
    // The only non-empty option that gets this far is the S-DD1 one, so the family is all that
    // needs testing.
    if (!option.empty() && row->family != Family::Sdd1) {
        error = "the option " + option + " is for S-DD1 cartridges (chipset 0x43 or 0x45)";
        return nullptr;
    }
    // The chipset decides whether the size code counts at all: chipset 0x00 gets 0 bytes even if
    // its header carries a RAM size. The Super FX and OBC1 cases below size their RAM in their own
    // way.
    const std::size_t ramBytes = chipHasRam(header->chipType) ? SfcRomHeader::ramBytesForCode(header->ramSizeCode) : 0;
    const bool loRom = header->layout == SfcRomHeader::Layout::LoRom;
    switch (row->family) {
        case Family::Plain:
            if (header->layout == SfcRomHeader::Layout::ExHiRom) {
                // An image of exactly 8 MB still passes.
                if (image.size() > kExHiRomLargest) {
                    error = "ExHiROM boards hold at most 8 MB; no larger SFC board has a model";
                    return nullptr;
                }
                return std::make_unique<SfcExHiRomBoard>(std::move(image));
            }
            if (header->layout == SfcRomHeader::Layout::HiRom) {
                return std::make_unique<SfcHiRomBoard>(std::move(image));
            }
            return std::make_unique<SfcLoRomBoard>(std::move(image), freshRam(ramBytes));
        case Family::Dsp:
            // The size limit applies to LoROM only; a HiROM image goes to the board whatever its
            // size.
            if (header->layout == SfcRomHeader::Layout::ExHiRom ||
                (loRom && image.size() > SfcDspBoard::kLargestLoRom)) {
                error = "no DSP board model holds this ROM (LoROM DSP boards hold at most 1 MB)";
                return nullptr;
            }
            return std::make_unique<SfcDspBoard>(loRom ? SfcDspBoard::Layout::LoRom : SfcDspBoard::Layout::HiRom,
                                                 std::move(image), freshRam(ramBytes));
        case Family::SuperFx: {
            std::size_t gsuRam = kSuperFxDefaultRam;
            // The expansion RAM code is used only when the developer id marks an extended header;
            // otherwise the 32 KB default stands.
            if (header->developerId == SfcRomHeader::kExtendedHeaderMarker) {
                gsuRam = SfcRomHeader::ramBytesForCode(header->expansionRamCode);
            }
            return std::make_unique<SfcSuperFxBoard>(std::move(image), freshRam(gsuRam));
        }
        case Family::Obc1:
            return std::make_unique<SfcObc1Board>(std::move(image), freshRam(kObc1RamBytes));
        case Family::Sa1:
            return std::make_unique<SfcSa1Board>(std::move(image), freshRam(ramBytes));
        case Family::Sdd1:
            // An empty option means register writes are accepted. Testing for empty is enough,
            // because any other value was refused above.
            return std::make_unique<SfcSdd1Board>(
                std::move(image), freshRam(ramBytes),
                option.empty() ? SfcSdd1Board::RomSelWrites::Accepted : SfcSdd1Board::RomSelWrites::Ignored);
        case Family::Cx4:
            return std::make_unique<SfcCx4Board>(std::move(image));
        case Family::Spc7110:
            if (header->layout != SfcRomHeader::Layout::HiRom) {
                error = "SPC7110 cartridges carry map mode 0x2A or 0x3A";
                return nullptr;
            }
            return std::make_unique<SfcSpc7110Board>(std::move(image), freshRam(ramBytes));
    }
    // Each family has a case that returns, so a row taken from kChipRows does not get here.
    return nullptr;
}

std::unique_ptr<SfcAdapter> SfcAdapter::forImage(std::vector<std::uint8_t> image, const std::string& option,
                                                 std::string* error) {
    // The reason is collected locally because the caller may pass a null error pointer. The
    // caller's string is left untouched on success.
    std::string why;
    std::unique_ptr<SfcBoard> board = boardFor(std::move(image), option, why);
    if (!board) {
        if (error) {
            *error = why;
        }
        return nullptr;
    }
    return std::make_unique<SfcAdapter>(std::move(board));
}

std::unique_ptr<Adapter> SfcAdapter::create(std::vector<std::uint8_t> rom, const std::string& mapper,
                                            std::string& error) {
    // The empty image is refused here and not in forImage(), so a direct caller of forImage() has
    // to see to that itself.
    if (rom.empty()) {
        error = "an SFC ROM needs at least one byte";
        return nullptr;
    }
    return forImage(std::move(rom), mapper, &error);
}

bool SfcAdapter::command(const std::uint8_t* block) {
    // Byte 2 selects the command and its operands start at byte 3. The block carries no length, so
    // the caller must supply at least 4 bytes for a half select and 8 for a bus write.
    switch (block[2]) {
        case kHalfSelect:
            // Only halves 0 and 1 exist; a refused value leaves the current selection in place.
            if (block[kHalfOffset] > 1) {
                return false;
            }
            half_ = block[kHalfOffset];
            return true;
        case kBusWriteByte:
            if (board_) {
                // The address comes low byte first: 0x00, 0x80, 0x30 in bytes 3 to 5 make
                // 0x308000. Byte 6 is not looked at. Without a board the write is dropped but the
                // command still counts as handled.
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
    std::size_t inside = 0;
    // The offset test also protects the subtraction below, which is unsigned and would wrap to a
    // huge count for an offset past the half.
    if (board_ && offset < kHalfBytes) {
        inside = static_cast<std::size_t>(std::min<std::uint64_t>(count, kHalfBytes - offset));
        // The run is cut at the end of the half, so a window over half 0 never spills into half 1.
        board_->readRun(half_ * kHalfBytes + static_cast<std::uint32_t>(offset), destination, inside);
    }
    // Whatever the board did not fill reads as open bus, which is the whole buffer when there is
    // no board or the offset lies past the half.
    std::fill(destination + inside, destination + count, SfcBoard::kOpenBus);
}

}  // namespace emu
