/*
 * Decodes a cartridge header from the bytes handed to the constructor, without touching the
 * device. Three header bytes are cached at construction and the other fields are read from the
 * kept copy when asked for. Small tables are scanned from the top, and a matching row takes
 * precedence over the plain bit or size code. The map class feeds the chipset size rule, which
 * decides the ROM size, so a changed map mode row can also change the size reported.
 */
#include "SfcHeader.h"

#include <optional>

namespace {

// Map mode bytes that do not follow bit 0 (HiROM flag = map class = M & 1).
struct MapModeRule {
    std::uint8_t mapMode;
    bool hiRom;
    int mapClass;
};
constexpr MapModeRule kMapModeRules[] = {
    {0x35, true, 4},  // ExHiROM
    {0x3A, true, 1},  // HiROM + SPC7110, fast
};
// Map mode bytes have bits 7-5 = 001.
constexpr std::uint8_t kMapModeFamilyMask = 0xE0;
constexpr std::uint8_t kMapModeFamily = 0x20;

// ROM sizes some chipsets fix whatever the size code says; the first row that matches wins.
struct RomSizeRule {
    // An empty optional sets no condition, and an empty hiRom leaves the flag to the map mode.
    std::uint8_t chipType;
    std::optional<int> mapClass;
    std::optional<std::uint8_t> titleByte9;  // low 4 bits of the 10th title byte
    int mbit;
    std::optional<bool> hiRom;  // overrides the map mode's flag
};
const RomSizeRule kRomSizeRules[] = {
    // S-DD1 images past 4 MB are reachable only through its bank registers, which the
    // 48 Mbit LoROM dump routine drives.
    {0x45, std::nullopt, std::nullopt, 48, false}, {0xF3, std::nullopt, 0x2, 12, std::nullopt},  // Cx4, two ROM chips
    {0xF3, std::nullopt, 0x3, 16, std::nullopt},                                                 // Cx4, one ROM chip
    {0xF5, 1, std::nullopt, 24, std::nullopt},                                                   // SPC7110
    {0xF9, 1, std::nullopt, 40, std::nullopt},                                                   // SPC7110 with clock
};
constexpr int kTitleByte9 = 9;

// ROM size codes 7 (1 Mbit) to 21.
constexpr std::uint8_t kSmallestRomSizeCode = 7;
// Code 21 gives 1 << 14 = 16384 Mbit, or 2 GB, which romBytes() can hold because it multiplies in
// 64 bits.
constexpr std::uint8_t kLargestRomSizeCode = 21;

// These four chips are also the SuperFx rows of kBoardRows, so the two lists have to change
// together.
constexpr std::uint8_t kSuperFxChips[] = {0x13, 0x14, 0x15, 0x1A};
constexpr std::uint8_t kSuperFxRamCode = 5;
constexpr std::uint8_t kStarFox2RamCode = 6;
constexpr char kStarFox2[] = "STARFOX2";

constexpr std::uint8_t kDocumentedMapModes[] = {0x20, 0x21, 0x22, 0x23, 0x25, 0x2A, 0x30, 0x31, 0x32, 0x35, 0x3A};
constexpr std::uint8_t kLargestDocumentedSizeCode = 0x0D;

// Chipset bytes of the cartridge standard and the board each names; rows with a sub-type
// need that value at 00:FFBF.
struct BoardRow {
    std::uint8_t chip;
    SfcHeader::Board board;
    int subType;  // -1: any
};
constexpr BoardRow kBoardRows[] = {
    {0x00, SfcHeader::Board::Plain, -1},     {0x01, SfcHeader::Board::Plain, -1},
    {0x02, SfcHeader::Board::Plain, -1},     {0x03, SfcHeader::Board::Dsp, -1},
    {0x05, SfcHeader::Board::Dsp, -1},       {0x13, SfcHeader::Board::SuperFx, -1},
    {0x14, SfcHeader::Board::SuperFx, -1},   {0x15, SfcHeader::Board::SuperFx, -1},
    {0x1A, SfcHeader::Board::SuperFx, -1},   {0x25, SfcHeader::Board::Obc1, -1},
    {0x32, SfcHeader::Board::Sa1, -1},       {0x34, SfcHeader::Board::Sa1, -1},
    {0x35, SfcHeader::Board::Sa1, -1},       {0x43, SfcHeader::Board::Sdd1, -1},
    {0x45, SfcHeader::Board::Sdd1, -1},      {0xF3, SfcHeader::Board::Cx4, 0x10},
    {0xF5, SfcHeader::Board::Spc7110, 0x00}, {0xF9, SfcHeader::Board::Spc7110, 0x00},
};

constexpr std::uint8_t kNoRam = 0x00;
constexpr std::uint8_t kErasedRamCode = 0xFF;
// 1024 << 21 is 0x80000000 and still fits; at code 22 the single set bit would leave the 32-bit
// value.
constexpr std::uint8_t kFirstTooLargeRamCode = 22;

}  // namespace

// top_ has to stay declared before the three bytes: members are initialised in declaration order,
// and byteAt() reads top_.
SfcHeader::SfcHeader(const QByteArray& top)
    : top_(top), mapMode_(byteAt(kMapMode)), chipType_(byteAt(kChipType)), romSizeCode_(byteAt(kRomSizeCode)) {}

std::uint8_t SfcHeader::byteAt(int offset) const {
    return offset < top_.size() ? static_cast<std::uint8_t>(top_.at(offset)) : 0xFF;
}

bool SfcHeader::hiRom() const {
    // Only the chip type is compared here, not the row's class or title conditions, and this comes
    // before the family test: chip type 0x45 gives false even with map mode 0x21.
    for (const RomSizeRule& rule : kRomSizeRules) {
        if (rule.chipType == chipType_ && rule.hiRom) {
            return *rule.hiRom;
        }
    }
    if ((mapMode_ & kMapModeFamilyMask) != kMapModeFamily) {
        return false;
    }
    // The rows go before the bit test because 0x3A is HiROM although its bit 0 is clear.
    for (const MapModeRule& rule : kMapModeRules) {
        if (rule.mapMode == mapMode_) {
            return rule.hiRom;
        }
    }
    return (mapMode_ & 1) != 0;
}

// Class 0 stands both for an even map mode such as 0x20 and for a byte outside the family, so
// callers cannot tell the two apart.
int SfcHeader::mapClass() const {
    if ((mapMode_ & kMapModeFamilyMask) != kMapModeFamily) {
        return 0;
    }
    for (const MapModeRule& rule : kMapModeRules) {
        if (rule.mapMode == mapMode_) {
            return rule.mapClass;
        }
    }
    return mapMode_ & 1;
}

// The return type is void because RomSizeRule is local to this source file; romMbit() casts the
// pointer back. It points into a static table and is not owned by the caller.
const void* SfcHeader::chipRule() const {
    const int cls = mapClass();
    const std::uint8_t titleByte9 = byteAt(kTitle + kTitleByte9) & 0x0F;
    for (const RomSizeRule& rule : kRomSizeRules) {
        if (rule.chipType != chipType_) {
            continue;
        }
        if (rule.mapClass && *rule.mapClass != cls) {
            continue;
        }
        // For chip type 0xF3, a tenth title byte of 0x32 leaves 2 and selects 12 Mbit; a low half
        // other than 2 or 3 matches no row, and the size code decides.
        if (rule.titleByte9 && *rule.titleByte9 != titleByte9) {
            continue;
        }
        return &rule;
    }
    return nullptr;
}

bool SfcHeader::romSizeByChipRule() const {
    return chipRule() != nullptr;
}

int SfcHeader::romMbit() const {
    if (const void* rule = chipRule()) {
        return static_cast<const RomSizeRule*>(rule)->mbit;
    }
    if (romSizeCode_ < kSmallestRomSizeCode || romSizeCode_ > kLargestRomSizeCode) {
        return 0;
    }
    return 1 << (romSizeCode_ - kSmallestRomSizeCode);
}

SfcHeader::Board SfcHeader::board() const {
    const std::uint8_t subType = byteAt(kChipSubType);
    for (const BoardRow& row : kBoardRows) {
        if (row.chip == chipType_ && (row.subType < 0 || row.subType == subType)) {
            // The SPC7110 decodes its ROM HiROM-style: map mode 0x2A or 0x3A.
            if (row.board == Board::Spc7110 && (mapMode_ & 0xEF) != 0x2A) {
                // Masking with 0xEF drops bit 4, the one bit in which the two accepted modes
                // differ.
                return Board::Unknown;
            }
            return row.board;
        }
    }
    return Board::Unknown;
}

bool SfcHeader::mapModeDocumented() const {
    for (std::uint8_t mode : kDocumentedMapModes) {
        if (mode == mapMode_) {
            return true;
        }
    }
    return false;
}

bool SfcHeader::checksumPairHolds() const {
    const auto word = [this](int offset) { return static_cast<unsigned>(byteAt(offset) | (byteAt(offset + 1) << 8)); };
    // Bytes that are all 0xFF or all zero give an XOR of 0, so a blank area does not pass.
    return (word(kComplement) ^ word(kChecksum)) == 0xFFFF;
}

bool SfcHeader::present() const {
    return mapModeDocumented() || checksumPairHolds();
}

// This range is narrower than the one romMbit() accepts: code 0x0E still yields 128 Mbit there but
// is not documented.
bool SfcHeader::romSizeCodeDocumented() const {
    return romSizeCode_ >= kSmallestRomSizeCode && romSizeCode_ <= kLargestDocumentedSizeCode;
}

bool SfcHeader::superFx() const {
    for (std::uint8_t chip : kSuperFxChips) {
        if (chip == chipType_) {
            return true;
        }
    }
    return false;
}

std::uint8_t SfcHeader::superFxRamCode(std::uint8_t developerId, std::uint8_t expansionRamCode) const {
    if (developerId == kExtendedHeaderMarker) {
        return expansionRamCode;
    }
    // Dropping the terminator from the length makes this a comparison of the first eight title
    // bytes, so a longer title with that beginning matches too.
    return top_.mid(kTitle, int(sizeof kStarFox2) - 1) == QByteArray(kStarFox2) ? kStarFox2RamCode : kSuperFxRamCode;
}

QString SfcHeader::title() const {
    QByteArray bytes = top_.mid(kTitle, kTitleBytes);
    const int zero = bytes.indexOf('\0');
    if (zero >= 0) {
        bytes.truncate(zero);
    }
    return QString::fromLocal8Bit(bytes);
}

std::uint32_t SfcHeader::ramBytes(std::uint8_t code) {
    if (code == kNoRam || code == kErasedRamCode || code >= kFirstTooLargeRamCode) {
        return 0;
    }
    return std::uint32_t{1024} << code;
}
