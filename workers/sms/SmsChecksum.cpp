#include "SmsChecksum.h"

#include "GameTables.h"
#include "SmsHeader.h"
#include "device/Checksums.h"

#include <cstdint>

namespace {
// From 64 KB up the sum skips the header's 16 bytes at 0x7FF0; below it runs straight from 0
// to 16 bytes before the size. The rare 48 KB code's range (0x0000-0xBFEF) is listed straight
// through, over the header and so over the checksum itself, which no cartridge could match but
// by chance; it skips the header as every range from 32 KB up does. A cartridge summed
// straight through as listed is taken too.
constexpr qint64 kSecondRange = 0x8000;
constexpr int k48KbCode = 0xD;
constexpr qint64 kChecksum = 0xA;
constexpr qint64 kKeyBytes = 0x2000;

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
    smsheader::SegaHeader header;
    qint64 at = -1;
    for (const qint64 place : smsheader::kSegaHeaders) {
        if (place + qint64{smsheader::kSegaHeaderSize} <= size) {
            header = smsheader::segaHeader(rom + place);
            if (header.valid) {
                at = place;
                break;
            }
        }
    }
    if (at < 0) {
        checks.missingHeader = QT_TRANSLATE_NOOP("smsThreadDump",
                                                 "No \"TMR SEGA\" header: this cartridge carries no "
                                                 "checksum.");
    } else if (const qint64 range = header.checksumRange) {
        // The header's range is the least the ROM holds; it is often less than the ROM.
        checks.sizes.append({SizeClaim::Source::Header, range, false, true});
        const qint64 end = qMin(range, size);
        std::uint16_t computed = 0;
        const std::uint32_t stored = static_cast<std::uint32_t>(rom[at + kChecksum] | rom[at + kChecksum + 1] << 8);
        const qint64 headerStart = kSecondRange - qint64{smsheader::kSegaHeaderSize};
        const qint64 summedEnd =
            header.sizeCode == k48KbCode ? qMin(end, range - qint64{smsheader::kSegaHeaderSize}) : end;
        if (range < kSecondRange) {
            computed = sum(rom, 0, qMin(end, range - qint64{smsheader::kSegaHeaderSize}));
        } else {
            computed = static_cast<std::uint16_t>(sum(rom, 0, qMin(summedEnd, headerStart)) +
                                                  sum(rom, kSecondRange, summedEnd));
            if (header.sizeCode == k48KbCode && computed != stored) {
                const std::uint16_t listed = sum(rom, 0, summedEnd);
                computed = listed == stored ? listed : computed;
            }
        }
        checks.checksums.append({QT_TRANSLATE_NOOP("smsThreadDump", "\"TMR SEGA\" checksum"), stored, computed, 4});
    }
    if (size >= kKeyBytes) {
        const tables::SmsGame* game = tables::findSmsGame(device::crc32(image, kKeyBytes));
        if (game != nullptr && game->romSize > 0) {
            checks.sizes.append({SizeClaim::Source::GameTable, game->romSize});
        }
    }
    return checks;
}
