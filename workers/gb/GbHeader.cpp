#include "GbHeader.h"

#include <cstring>
#include <iterator>

namespace {

constexpr std::uint8_t kLogo[GbHeader::kLogoSize] = {
    0xCE, 0xED, 0x66, 0x66, 0xCC, 0x0D, 0x00, 0x0B, 0x03, 0x73, 0x00, 0x83, 0x00, 0x0C, 0x00, 0x0D,
    0x00, 0x08, 0x11, 0x1F, 0x88, 0x89, 0x00, 0x0E, 0xDC, 0xCC, 0x6E, 0xE6, 0xDD, 0xDD, 0xD9, 0x99,
    0xBB, 0xBB, 0x67, 0x63, 0x6E, 0x0E, 0xEC, 0xCC, 0xDD, 0xDC, 0x99, 0x9F, 0xBB, 0xB9, 0x33, 0x3E,
};

struct TypeRow {
    std::uint8_t first;
    std::uint8_t last;
    const char* name;
    int mbc;  // -1: no routine reads it
    int maxBanks;
};

// The documented cartridge types. HuC3 and the Pocket Camera bank at 0x2000-0x3FFF as the
// MBC3 and MBC5 routines write; MBC7 banks like MBC5. MMM01 shows its menu in every bank
// until it locks a game's mapping, MBC6 banks 8 KB halves, TAMA5 has its registers at 0xA000:
// no routine reads them.
constexpr TypeRow kTypes[] = {
    {0x00, 0x00, "ROM only", GbHeader::kMbcNone, 2},
    {0x01, 0x03, "MBC1", GbHeader::kMbc1, 128},
    {0x05, 0x06, "MBC2", GbHeader::kMbc2, 16},
    {0x08, 0x09, "ROM + RAM", GbHeader::kMbcNone, 2},
    {0x0B, 0x0D, "MMM01", -1, 0},
    {0x0F, 0x13, "MBC3", GbHeader::kMbc3, 128},
    {0x19, 0x1E, "MBC5", GbHeader::kMbc5, 512},
    {0x20, 0x20, "MBC6", -1, 0},
    {0x22, 0x22, "MBC7", GbHeader::kMbc5, 128},
    {0xFC, 0xFC, "Pocket Camera", GbHeader::kMbc5, 64},
    {0xFD, 0xFD, "TAMA5", -1, 0},
    {0xFE, 0xFE, "HuC3", GbHeader::kMbc3, 128},
    {0xFF, 0xFF, "HuC1", GbHeader::kHuc1, 64},
};

// MBC30: MBC3 types with RAM whose RAM size code names 64 KB.
constexpr std::uint8_t kMbc30RamCode = 0x05;
constexpr int kMbc30Banks = 256;

constexpr const char* kMbcLabels[] = {"NONE", "MBC1", "MBC2", "MBC3", "MBC5", "MBC1M", "HuC1"};

// ROM size = 32 KB << code, for the documented codes 0x00-0x08.
constexpr std::uint8_t kLargestRomSizeCode = 0x08;
constexpr int kSmallestRom = 32768;

// Indexed by the RAM size code. 0x04 is the 128 KB part and 0x05 the 64 KB one; codes above
// 0x05 are not defined.
constexpr GbHeader::RamSize kRamSizes[] = {
    {true, 0, 0, QT_TRANSLATE_NOOP("gbcThreadInfo", " Bytes")},
    {true, 2048, 2, QT_TRANSLATE_NOOP("gbcThreadInfo", " KBytes")},
    {true, 8192, 8, QT_TRANSLATE_NOOP("gbcThreadInfo", " KBytes")},
    {true, 32768, 32, QT_TRANSLATE_NOOP("gbcThreadInfo", " KBytes")},
    {true, 131072, 128, QT_TRANSLATE_NOOP("gbcThreadInfo", " KBytes")},
    {true, 65536, 64, QT_TRANSLATE_NOOP("gbcThreadInfo", " KBytes")},
};
constexpr GbHeader::RamSize kUnknownRam = {false, 0, 0, ""};

}  // namespace

bool GbHeader::logoMatches(const QByteArray& header) {
    return header.size() >= static_cast<int>(kLogoOffset + kLogoSize) &&
           std::memcmp(header.constData() + kLogoOffset, kLogo, kLogoSize) == 0;
}

QString GbHeader::title(const QByteArray& header) {
    const QByteArray field = header.mid(kTitleOffset, kTitleSize);
    const int end = field.indexOf('\0');
    return QString::fromUtf8(end < 0 ? field : field.left(end));
}

GbHeader::Controller GbHeader::controller(std::uint8_t cartridgeType, std::uint8_t ramSizeCode) {
    Controller result;
    for (const TypeRow& row : kTypes) {
        if (cartridgeType >= row.first && cartridgeType <= row.last) {
            result.documented = true;
            result.name = row.name;
            result.mbc = row.mbc;
            result.maxBanks = row.maxBanks;
        }
    }
    const bool mbc3WithRam = cartridgeType == 0x10 || cartridgeType == 0x12 || cartridgeType == 0x13;
    if (mbc3WithRam && ramSizeCode == kMbc30RamCode) {
        result.name = "MBC30";
        result.maxBanks = kMbc30Banks;
    }
    return result;
}

const char* GbHeader::mbcLabel(int mbc) {
    return mbc >= 0 && mbc < static_cast<int>(std::size(kMbcLabels)) ? kMbcLabels[mbc] : "";
}

int GbHeader::romSize(std::uint8_t code) {
    return code <= kLargestRomSizeCode ? kSmallestRom << code : 0;
}

const std::uint8_t* GbHeader::logo() {
    return kLogo;
}

GbHeader::RamSize GbHeader::ramSize(std::uint8_t code) {
    return code < std::size(kRamSizes) ? kRamSizes[code] : kUnknownRam;
}
