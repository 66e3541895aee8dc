/*
 * Decodes the header once, in the constructor, into fields that the other methods only read. A
 * buffer under 0x200 bytes leaves the defaults: not valid, no backup RAM, size hint 0. Fields are
 * filled even when "SEGA" is absent, so callers need valid() before relying on them.
 */
#include "MdHeader.h"

namespace {

constexpr int kSystem = 0x100;
constexpr int kDomesticTitle = 0x120;
constexpr int kOverseasTitle = 0x150;
constexpr int kTitleSize = 48;
constexpr int kSerial = 0x180;
constexpr int kSerialSize = 14;
constexpr int kChecksum = 0x18E;
constexpr int kRomStart = 0x1A0;
constexpr int kRomEnd = 0x1A4;
constexpr int kExtraMemory = 0x1B0;  // "RA", type, 0x20, start, end
constexpr std::uint32_t kLargestRom = 0x2000000;

// Types the serial may start with: game, educational, TMSS, Mega CD boot ROM.
constexpr const char* kSerialTypes[] = {"GM", "AI", "OS", "BR"};

std::uint32_t bigEndian32(const QByteArray& rom, int at) {
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
        // The unsigned cast keeps a byte of 0x80 or more from sign-extending over the bytes
        // already shifted in.
        value = value << 8 | static_cast<std::uint8_t>(rom.at(at + i));
    }
    return value;
}

QString field(const QByteArray& rom, int at, int size) {
    return QString::fromLatin1(rom.mid(at, size)).simplified();
}

}  // namespace

MdHeader::MdHeader(const QByteArray& rom) {
    if (rom.size() < kHeaderEnd) {
        return;
    }
    valid_ = rom.mid(kSystem, 4) == "SEGA";
    systemName_ = field(rom, kSystem, 16);
    domesticTitle_ = field(rom, kDomesticTitle, kTitleSize);
    overseasTitle_ = field(rom, kOverseasTitle, kTitleSize);
    serial_ = field(rom, kSerial, kSerialSize);
    checksum_ = static_cast<std::uint16_t>(static_cast<std::uint8_t>(rom.at(kChecksum)) << 8 |
                                           static_cast<std::uint8_t>(rom.at(kChecksum + 1)));
    romStart_ = bigEndian32(rom, kRomStart);
    romEnd_ = bigEndian32(rom, kRomEnd);
    const std::uint8_t type = static_cast<std::uint8_t>(rom.at(kExtraMemory + 2));
    // The mask wants bits 7 and 5 set and bits 0-2 clear, leaving battery and lanes free: 0xF8
    // passes with battery and lanes 3.
    if (rom.mid(kExtraMemory, 2) == "RA" && (type & 0xA7) == 0xA0 &&
        static_cast<std::uint8_t>(rom.at(kExtraMemory + 3)) == 0x20) {
        backupRam_.present = true;
        backupRam_.battery = (type & 0x40) != 0;
        backupRam_.lanes = (type >> 3) & 0x03;
        backupRam_.start = bigEndian32(rom, kExtraMemory + 4);
        backupRam_.end = bigEndian32(rom, kExtraMemory + 8);
        // A reversed range withdraws the declaration.
        backupRam_.present = backupRam_.start <= backupRam_.end;
    }
}

QString MdHeader::normalisedSerial() const {
    QString serial = serial_;
    for (const char* type : kSerialTypes) {
        // The space must follow the type, so "GM 00001009-00" becomes "00001009-00" while a serial
        // merely beginning with those letters stays whole.
        if (serial.startsWith(QLatin1String(type)) && serial.size() > 2 && serial.at(2) == QLatin1Char(' ')) {
            serial = serial.mid(3);
            break;
        }
    }
    return serial.remove(QLatin1Char(' ')).toUpper();
}

std::uint32_t MdHeader::sizeHint() const {
    // The end address is the last byte's, hence odd: 0x1FFFFF gives 0x200000, and the largest
    // result is 32 MB.
    if (romStart_ != 0 || romEnd_ < kHeaderEnd || romEnd_ >= kLargestRom || (romEnd_ & 1) == 0) {
        return 0;
    }
    return romEnd_ + 1;
}

bool MdHeader::namesBankedBoard() const {
    return systemName_.startsWith(QLatin1String("SEGA SSF"));
}
