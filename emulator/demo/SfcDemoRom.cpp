/*
 * Turns a board or a mapper name into a Super Famicom image whose header matches that board. A
 * mapper name selects a row with its size limits and RAM code, the board's own row then supplies
 * the header values, and the final build step writes them over a pattern fill. The checksum comes
 * last because it covers the whole image, header included. Bad requests by mapper name return an
 * empty vector and set the error text, while the builders that take a board or options report
 * nothing.
 */
#include "emulator/demo/SfcDemoRom.h"

#include "emulator/cartridges/SfcRomHeader.h"

#include <algorithm>

#include "emulator/demo/DemoPattern.h"

namespace emu {

namespace {

constexpr std::uint8_t kCountryUsa = 0x01;
constexpr std::uint8_t kDeveloperNintendo = 0x01;
constexpr std::size_t kExtendedHeaderBytes = 0x10;
constexpr std::size_t kResetVector = 0x3C;

using Board = SfcDemoRom::Board;
using Layout = SfcRomHeader::Layout;

// The usual header of each board.
struct BoardRow {
    Board board;
    Layout layout;
    std::uint8_t mapMode;
    std::uint8_t chipType;         // without battery RAM
    std::uint8_t chipTypeWithRam;  // with it
    std::uint8_t ramSizeCode;      // the RAM the board always has; 0: as asked
    bool extendedHeader;
    std::uint8_t chipSubType;
    std::uint8_t expansionRamCode;
};
// The first row is also what rowOf returns for a board without a row, so LoRom has to stay first.
// Where both chip type columns agree, as for Cx4 or SuperFx, battery RAM does not show in the chip
// type.
const BoardRow kBoardRows[] = {
    {Board::LoRom, Layout::LoRom, 0x20, 0x00, 0x02, 0, false, 0, 0},
    {Board::HiRom, Layout::HiRom, 0x21, 0x00, 0x02, 0, false, 0, 0},
    {Board::ExHiRom, Layout::ExHiRom, 0x35, 0x00, 0x02, 0, false, 0, 0},
    {Board::Sdd1, Layout::LoRom, 0x32, 0x43, 0x45, 0, false, 0, 0},
    {Board::Sa1, Layout::LoRom, 0x23, 0x34, 0x35, 0, false, 0, 0},
    {Board::Spc7110, Layout::HiRom, 0x3A, 0xF5, 0xF5, 0, true, 0x00, 0},
    {Board::Cx4, Layout::LoRom, 0x20, 0xF3, 0xF3, 0, true, 0x10, 0},
    {Board::DspLoRom, Layout::LoRom, 0x20, 0x03, 0x05, 0, false, 0, 0},
    {Board::DspHiRom, Layout::HiRom, 0x21, 0x03, 0x05, 0, false, 0, 0},
    {Board::Obc1, Layout::LoRom, 0x30, 0x25, 0x25, 0x03, false, 0, 0},
    {Board::SuperFx, Layout::LoRom, 0x20, 0x15, 0x15, 0, true, 0, 0x05},
};

const BoardRow& rowOf(Board board) {
    for (const BoardRow& row : kBoardRows) {
        if (row.board == board) {
            return row;
        }
    }
    return kBoardRows[0];
}

// What a mapper name stands for: the board, the RAM code passed to options, and the inclusive size
// limits in bytes.
struct MapperRow {
    const char* name;
    Board board;
    std::uint8_t ramSizeCode;
    std::size_t smallest;
    std::size_t largest;
};
// The smallest sizes leave room for the header: LoROM has its title at 0x7FC0, so 0x8000 bytes
// just hold the 0x40 bytes that build needs from there. ExHiROM starts at 0x410000 for the same
// reason, with its title at 0x40FFC0.
const MapperRow kMapperRows[] = {
    {"", Board::LoRom, 0, 0x8000, 0x400000},
    {"lorom", Board::LoRom, 0, 0x8000, 0x400000},
    {"lorom-sram", Board::LoRom, 3, 0x8000, 0x400000},
    {"hirom", Board::HiRom, 0, 0x10000, 0x400000},
    {"exhirom", Board::ExHiRom, 0, 0x410000, 0x800000},
    {"sdd1", Board::Sdd1, 3, 0x8000, 0x800000},
    {"superfx", Board::SuperFx, 0, 0x8000, 0x200000},
    {"sa1", Board::Sa1, 3, 0x8000, 0x800000},
    {"spc7110", Board::Spc7110, 3, 0x10000, 0x800000},
    {"cx4", Board::Cx4, 0, 0x8000, 0x200000},
    {"dsp-lorom", Board::DspLoRom, 0, 0x8000, 0x100000},
    {"dsp-hirom", Board::DspHiRom, 0, 0x10000, 0x400000},
    {"obc1", Board::Obc1, 3, 0x8000, 0x200000},
};

}  // namespace

std::size_t SfcDemoRom::titleOffset(Board board) {
    return SfcRomHeader::titleOffset(rowOf(board).layout);
}

std::uint8_t SfcDemoRom::romSizeCode(std::size_t bytes) {
    std::uint8_t code = 0;
    // Rounds up to the next power of two: 0x20000 bytes give 7 (1024 << 7), and 0x410000 bytes
    // give 13, the code for 8 MB. Anything up to 1 KB gives 0.
    while ((std::size_t{1024} << code) < bytes) {
        ++code;
    }
    return code;
}

SfcDemoRom::Options SfcDemoRom::options(Board board, std::size_t bytes, std::uint8_t ramSizeCode) {
    Options o;
    o.board = board;
    o.bytes = bytes;
    o.ramSizeCode = ramSizeCode;
    const BoardRow& row = rowOf(board);
    o.mapMode = row.mapMode;
    o.chipType = ramSizeCode ? row.chipTypeWithRam : row.chipType;
    // A RAM size fixed by the board replaces the one asked for: Obc1 gets 0x03 whatever the caller
    // passes. The chip type above still follows the caller's value.
    if (row.ramSizeCode) {
        o.ramSizeCode = row.ramSizeCode;
    }
    o.extendedHeader = row.extendedHeader;
    o.chipSubType = row.chipSubType;
    o.expansionRamCode = row.expansionRamCode;
    if (board == Board::Sdd1) {
        // A ROM over 4 MB also takes the chipset with RAM (8 KB unless asked otherwise).
        o.chipType = bytes > 0x400000 || ramSizeCode ? row.chipTypeWithRam : row.chipType;
        // Keeps chip type and RAM code in step. With no RAM asked for, 0x400000 bytes give 0x43
        // and code 0, while 0x410000 bytes give 0x45 and code 0x03.
        o.ramSizeCode = o.chipType == row.chipTypeWithRam ? (ramSizeCode ? ramSizeCode : 0x03) : 0;
    }
    return o;
}

std::vector<std::uint8_t> SfcDemoRom::build(const Options& options) {
    std::vector<std::uint8_t> image(options.bytes);
    DemoPattern::fill(image, 0, image.size(), kSeed);
    const std::size_t at = titleOffset(options.board);
    // An image too short for the 0x40 bytes from the title to the end of the vectors is returned
    // as bare pattern, with no header and no error.
    if (at + 0x40 > image.size()) {
        return image;
    }
    std::fill(image.begin() + static_cast<std::ptrdiff_t>(at),
              image.begin() + static_cast<std::ptrdiff_t>(at + SfcRomHeader::kTitleBytes), ' ');
    // A longer title is cut to the field; a shorter one keeps the spaces written just before.
    std::copy_n(options.title.begin(), std::min(options.title.size(), SfcRomHeader::kTitleBytes),
                image.begin() + static_cast<std::ptrdiff_t>(at));
    image[at + SfcRomHeader::kMapMode] = options.mapMode;
    image[at + SfcRomHeader::kChipType] = options.chipType;
    image[at + SfcRomHeader::kRomSizeCode] = romSizeCode(options.bytes);
    image[at + SfcRomHeader::kRamSizeCode] = options.ramSizeCode;
    image[at + 0x19] = kCountryUsa;
    image[at + SfcRomHeader::kDeveloperId] = kDeveloperNintendo;
    image[at + 0x1B] = 0;
    if (options.extendedHeader) {
        // The extended header is the 16 bytes right before the title: six code bytes, copied
        // without the terminating zero, then ten zeros. The two chip codes go in after the zeros,
        // which would otherwise erase them, and the marker replaces the developer ID written
        // above.
        const std::size_t ext = at - kExtendedHeaderBytes;
        const char code[] = "01RHDM";
        std::copy_n(code, 6, image.begin() + static_cast<std::ptrdiff_t>(ext));
        std::fill_n(image.begin() + static_cast<std::ptrdiff_t>(ext + 6), 10, 0);
        image[at - SfcRomHeader::kExpansionRamCodeBefore] = options.expansionRamCode;
        image[at - SfcRomHeader::kChipSubTypeBefore] = options.chipSubType;
        image[at + SfcRomHeader::kDeveloperId] = SfcRomHeader::kExtendedHeaderMarker;
    }
    // Reset vector into the first ROM bank's upper half.
    image[at + kResetVector] = 0x00;
    // Low byte first, so the vector reads 0x8000.
    image[at + kResetVector + 1] = 0x80;
    updateChecksum(image, options.board);
    return image;
}

std::vector<std::uint8_t> SfcDemoRom::build(std::size_t size, const std::string& mapper, std::string& error) {
    for (const MapperRow& row : kMapperRows) {
        if (mapper != row.name) {
            continue;
        }
        // Size limits are checked only once the name matches, so an unknown name gets its own
        // message below.
        if (size % kSizeStep != 0 || size < row.smallest || size > row.largest) {
            error = "SFC " + std::string(*row.name ? row.name : "lorom") + " demo ROMs are a multiple of 32 KB from " +
                    std::to_string(row.smallest) + " to " + std::to_string(row.largest) + " bytes";
            return {};
        }
        return build(row.board, size, row.ramSizeCode);
    }
    error = "unknown SFC demo mapper '" + mapper + "'";
    return {};
}

void SfcDemoRom::updateChecksum(std::vector<std::uint8_t>& image, Board board) {
    const std::size_t at = titleOffset(board);
    if (at + 0x20 > image.size()) {
        return;
    }
    image[at + SfcRomHeader::kComplement] = 0xFF;
    image[at + SfcRomHeader::kComplement + 1] = 0xFF;
    image[at + SfcRomHeader::kChecksum] = 0x00;
    image[at + SfcRomHeader::kChecksum + 1] = 0x00;
    const std::uint16_t sum = SfcRomHeader::computeChecksum(image);
    const auto complement = static_cast<std::uint16_t>(sum ^ 0xFFFF);
    image[at + SfcRomHeader::kComplement] = static_cast<std::uint8_t>(complement);
    image[at + SfcRomHeader::kComplement + 1] = static_cast<std::uint8_t>(complement >> 8);
    image[at + SfcRomHeader::kChecksum] = static_cast<std::uint8_t>(sum);
    image[at + SfcRomHeader::kChecksum + 1] = static_cast<std::uint8_t>(sum >> 8);
}

}  // namespace emu
