#include "SmsChecksum.h"

#include "GameTables.h"
#include "device/Checksums.h"

#include <cstdint>
#include <cstring>

namespace {
// Where the BIOS looks for the header, the usual place first.
constexpr qint64 kHeaderPlaces[] = {0x7FF0, 0x3FF0, 0x1FF0};
constexpr char kMarker[] = "TMR SEGA";
constexpr qint64 kChecksum = 0xA;
constexpr qint64 kSizeCode = 0xF;
constexpr qint64 kHeaderSize = 0x10;
// From 64 KB up the sum skips the header's 16 bytes at 0x7FF0; below, and for the rare 48 KB
// code, it runs straight from 0 to 16 bytes before the size.
constexpr qint64 kSecondRange = 0x8000;
constexpr int k48KbCode = 0xD;
constexpr qint64 kKeyBytes = 0x2000;

// The bytes summed for each size code (low nibble of the header's last byte).
struct ChecksumRange {
    int code;
    qint64 romBytes;
};
constexpr ChecksumRange kRanges[] = {
    {0xA, 0x2000},  {0xB, 0x4000},  {0xC, 0x8000},  {0xD, 0xC000},   {0xE, 0x10000},
    {0xF, 0x20000}, {0x0, 0x40000}, {0x1, 0x80000}, {0x2, 0x100000},
};

std::uint16_t sum(const std::uint8_t* rom, qint64 from, qint64 to) {
    std::uint16_t total = 0;
    for (qint64 i = from; i < to; ++i) {
        total = static_cast<std::uint16_t>(total + rom[i]);
    }
    return total;
}
}  // namespace

ImageChecks SmsChecksum::check(const char* image, qint64 size) {
    ImageChecks checks;
    const auto* rom = reinterpret_cast<const std::uint8_t*>(image);
    qint64 header = -1;
    for (qint64 place : kHeaderPlaces) {
        if (place + kHeaderSize <= size && std::memcmp(image + place, kMarker, sizeof kMarker - 1) == 0) {
            header = place;
            break;
        }
    }
    if (header < 0) {
        checks.missingHeader = QT_TRANSLATE_NOOP("smsThreadDump",
                                                 "No \"TMR SEGA\" header: this cartridge carries no "
                                                 "checksum.");
    } else {
        const int code = rom[header + kSizeCode] & 0x0F;
        for (const ChecksumRange& range : kRanges) {
            if (range.code != code) {
                continue;
            }
            // The header's range is the least the ROM holds; it is often less than the ROM.
            checks.sizes.append({SizeClaim::Source::Header, range.romBytes, false, true});
            const qint64 end = qMin(range.romBytes, size);
            std::uint16_t computed = 0;
            if (range.romBytes <= kSecondRange || code == k48KbCode) {
                computed = sum(rom, 0, qMin(end, range.romBytes - kHeaderSize));
            } else {
                computed =
                    static_cast<std::uint16_t>(sum(rom, 0, kSecondRange - kHeaderSize) + sum(rom, kSecondRange, end));
            }
            const std::uint32_t stored =
                static_cast<std::uint32_t>(rom[header + kChecksum] | rom[header + kChecksum + 1] << 8);
            checks.checksums.append({QT_TRANSLATE_NOOP("smsThreadDump", "\"TMR SEGA\" checksum"), stored, computed, 4});
        }
    }
    if (size >= kKeyBytes) {
        const tables::SmsGame* game = tables::findSmsGame(device::crc32(image, kKeyBytes));
        if (game != nullptr && game->romSize > 0) {
            checks.sizes.append({SizeClaim::Source::GameTable, game->romSize});
        }
    }
    return checks;
}
