#include "GbHeader.h"

#include <cstring>
#include <iterator>

namespace {

constexpr std::uint8_t kLogo[GbHeader::kLogoSize] = {
    0xCE, 0xED, 0x66, 0x66, 0xCC, 0x0D, 0x00, 0x0B, 0x03, 0x73, 0x00, 0x83, 0x00, 0x0C, 0x00, 0x0D,
    0x00, 0x08, 0x11, 0x1F, 0x88, 0x89, 0x00, 0x0E, 0xDC, 0xCC, 0x6E, 0xE6, 0xDD, 0xDD, 0xD9, 0x99,
    0xBB, 0xBB, 0x67, 0x63, 0x6E, 0x0E, 0xEC, 0xCC, 0xDD, 0xDC, 0x99, 0x9F, 0xBB, 0xB9, 0x33, 0x3E,
};

struct MbcRow {
    std::uint8_t cartridgeType;
    int mbc;
};

// Every type not listed here is read as MBC5.
constexpr MbcRow kMbcRows[] = {
    {0x00, GbHeader::kMbcNone}, {0x08, GbHeader::kMbcNone}, {0x09, GbHeader::kMbcNone}, {0x01, GbHeader::kMbc1},
    {0x02, GbHeader::kMbc1},    {0x03, GbHeader::kMbc1},    {0x0B, GbHeader::kMbc1},    {0x0C, GbHeader::kMbc1},
    {0xFF, GbHeader::kMbc1},    {0x05, GbHeader::kMbc2},    {0x06, GbHeader::kMbc2},    {0x0D, GbHeader::kMbc3},
    {0x0F, GbHeader::kMbc3},    {0x10, GbHeader::kMbc3},    {0x11, GbHeader::kMbc3},    {0x12, GbHeader::kMbc3},
    {0x13, GbHeader::kMbc3},    {0xFE, GbHeader::kMbc3},
};

struct RomSizeRow {
    std::uint8_t code;
    int bytes;
};

// Codes 0x52-0x54 are read as 2 MB; every code not listed here as 32 KB.
constexpr RomSizeRow kRomSizeRows[] = {
    {0x01, 65536},   {0x02, 131072},  {0x03, 262144},  {0x04, 524288},  {0x05, 1048576}, {0x06, 2097152},
    {0x52, 2097152}, {0x53, 2097152}, {0x54, 2097152}, {0x07, 4194304}, {0x08, 8388608},
};
constexpr int kDefaultRomSize = 32768;

// Indexed by the RAM size code. 0x04 is the 128 KB part and 0x05 the 64 KB one.
constexpr GbHeader::RamSize kRamSizes[] = {
    {0, 0, QT_TRANSLATE_NOOP("gbcThreadInfo", " Bytes")},
    {2048, 2, QT_TRANSLATE_NOOP("gbcThreadInfo", " KBytes")},
    {8192, 8, QT_TRANSLATE_NOOP("gbcThreadInfo", " KBytes")},
    {32768, 32, QT_TRANSLATE_NOOP("gbcThreadInfo", " KBytes")},
    {131072, 128, QT_TRANSLATE_NOOP("gbcThreadInfo", " KBytes")},
    {65536, 64, QT_TRANSLATE_NOOP("gbcThreadInfo", " KBytes")},
    {262144, 256, QT_TRANSLATE_NOOP("gbcThreadInfo", " KBytes")},
    {512, 512, QT_TRANSLATE_NOOP("gbcThreadInfo", " Bytes")},
    {1048576, 1024, QT_TRANSLATE_NOOP("gbcThreadInfo", " KBytes")},
    {2097152, 2048, QT_TRANSLATE_NOOP("gbcThreadInfo", " KBytes")},
};
constexpr GbHeader::RamSize kNoRam = {0, 0, QT_TRANSLATE_NOOP("gbcThreadInfo", " Bytes")};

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

int GbHeader::mbcValue(std::uint8_t cartridgeType) {
    for (const MbcRow& row : kMbcRows) {
        if (row.cartridgeType == cartridgeType) {
            return row.mbc;
        }
    }
    return kMbc5;
}

int GbHeader::romSize(std::uint8_t code) {
    for (const RomSizeRow& row : kRomSizeRows) {
        if (row.code == code) {
            return row.bytes;
        }
    }
    return kDefaultRomSize;
}

GbHeader::RamSize GbHeader::ramSize(std::uint8_t code) {
    return code < std::size(kRamSizes) ? kRamSizes[code] : kNoRam;
}
