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

SfcRomHeader::Layout layoutOf(SfcDemoRom::Board board) {
    switch (board) {
        case SfcDemoRom::Board::HiRom:
        case SfcDemoRom::Board::Spc7110:
        case SfcDemoRom::Board::DspHiRom:
            return SfcRomHeader::Layout::HiRom;
        case SfcDemoRom::Board::ExHiRom:
            return SfcRomHeader::Layout::ExHiRom;
        default:
            return SfcRomHeader::Layout::LoRom;
    }
}

struct MapperRow {
    const char* name;
    SfcDemoRom::Board board;
    std::uint8_t ramSizeCode;
    std::size_t smallest;
    std::size_t largest;
};
const MapperRow kMapperRows[] = {
    {"", SfcDemoRom::Board::LoRom, 0, 0x8000, 0x400000},
    {"lorom", SfcDemoRom::Board::LoRom, 0, 0x8000, 0x400000},
    {"lorom-sram", SfcDemoRom::Board::LoRom, 3, 0x8000, 0x400000},
    {"hirom", SfcDemoRom::Board::HiRom, 0, 0x10000, 0x400000},
    {"exhirom", SfcDemoRom::Board::ExHiRom, 0, 0x410000, 0x800000},
    {"sdd1", SfcDemoRom::Board::Sdd1, 3, 0x8000, 0x800000},
    {"superfx", SfcDemoRom::Board::SuperFx, 0, 0x8000, 0x200000},
    {"sa1", SfcDemoRom::Board::Sa1, 3, 0x8000, 0x800000},
    {"spc7110", SfcDemoRom::Board::Spc7110, 3, 0x10000, 0x800000},
    {"cx4", SfcDemoRom::Board::Cx4, 0, 0x8000, 0x200000},
    {"dsp-lorom", SfcDemoRom::Board::DspLoRom, 0, 0x8000, 0x100000},
    {"dsp-hirom", SfcDemoRom::Board::DspHiRom, 0, 0x10000, 0x400000},
    {"obc1", SfcDemoRom::Board::Obc1, 3, 0x8000, 0x200000},
};

}  // namespace

std::size_t SfcDemoRom::titleOffset(Board board) {
    return SfcRomHeader::titleOffset(layoutOf(board));
}

std::uint8_t SfcDemoRom::romSizeCode(std::size_t bytes) {
    std::uint8_t code = 0;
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
    switch (board) {
        case Board::LoRom:
            o.mapMode = 0x20;
            o.chipType = ramSizeCode ? 0x02 : 0x00;
            break;
        case Board::HiRom:
            o.mapMode = 0x21;
            o.chipType = ramSizeCode ? 0x02 : 0x00;
            break;
        case Board::ExHiRom:
            o.mapMode = 0x35;
            o.chipType = ramSizeCode ? 0x02 : 0x00;
            break;
        case Board::Sdd1:
            o.mapMode = 0x32;
            o.chipType = bytes > 0x400000 || ramSizeCode ? 0x45 : 0x43;
            o.ramSizeCode = o.chipType == 0x45 ? (ramSizeCode ? ramSizeCode : 0x03) : 0;
            break;
        case Board::Sa1:
            o.mapMode = 0x23;
            o.chipType = ramSizeCode ? 0x35 : 0x34;
            break;
        case Board::Spc7110:
            o.mapMode = 0x3A;
            o.chipType = 0xF5;
            o.extendedHeader = true;
            o.chipSubType = 0x00;
            break;
        case Board::Cx4:
            o.mapMode = 0x20;
            o.chipType = 0xF3;
            o.extendedHeader = true;
            o.chipSubType = 0x10;
            break;
        case Board::DspLoRom:
            o.mapMode = 0x20;
            o.chipType = ramSizeCode ? 0x05 : 0x03;
            break;
        case Board::DspHiRom:
            o.mapMode = 0x21;
            o.chipType = ramSizeCode ? 0x05 : 0x03;
            break;
        case Board::Obc1:
            o.mapMode = 0x30;
            o.chipType = 0x25;
            o.ramSizeCode = 0x03;
            break;
        case Board::SuperFx:
            o.mapMode = 0x20;
            o.chipType = 0x15;
            o.extendedHeader = true;
            o.expansionRamCode = 0x05;
            break;
    }
    return o;
}

std::vector<std::uint8_t> SfcDemoRom::build(const Options& options) {
    std::vector<std::uint8_t> image(options.bytes);
    DemoPattern::fill(image, 0, image.size(), kSeed);
    const std::size_t at = titleOffset(options.board);
    if (at + 0x40 > image.size()) {
        return image;
    }
    std::fill(image.begin() + static_cast<std::ptrdiff_t>(at),
              image.begin() + static_cast<std::ptrdiff_t>(at + SfcRomHeader::kTitleBytes), ' ');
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
    image[at + kResetVector + 1] = 0x80;
    updateChecksum(image, options.board);
    return image;
}

std::vector<std::uint8_t> SfcDemoRom::build(std::size_t size, const std::string& mapper, std::string& error) {
    for (const MapperRow& row : kMapperRows) {
        if (mapper != row.name) {
            continue;
        }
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
