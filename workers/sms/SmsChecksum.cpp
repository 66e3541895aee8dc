/*
 * Sums the ROM bytes that the "TMR SEGA" header covers and sets the result beside the checksum
 * stored there. check() takes the header from stored(), then lets matches() do the sum over the
 * range its size code names. Both steps are public because the ROM size evidence uses them too,
 * trying ranges the header does not name.
 */
#include "SmsChecksum.h"

#include "SmsHeader.h"

#include <cstdint>

namespace {
// From 32 KB up the sum skips the header's 16 bytes at 0x7FF0-0x7FFF (notes 3.2); below, it
// runs straight from 0 to 16 bytes before the size. The notes read the rare 48 KB range both
// ways (straight through 0xBFEF, and with the header skipped), so either is taken.
constexpr qint64 kHeaderPlace = 0x7FF0;
// Where the sum resumes after the header, and also the smallest range that skips it.
constexpr qint64 kSecondRange = 0x8000;
constexpr qint64 k48Kb = 0xC000;
constexpr qint64 kChecksum = 0xA;
constexpr qint64 kHeaderBytes = static_cast<qint64>(smsheader::kSegaHeaderSize);

// Adds the bytes of [from, to) modulo 0x10000; an empty or reversed span gives 0, which matches()
// relies on when it clamps.
std::uint16_t sum(const std::uint8_t* rom, qint64 from, qint64 to) {
    std::uint16_t total = 0;
    for (qint64 i = from; i < to; ++i) {
        total = static_cast<std::uint16_t>(total + rom[i]);
    }
    return total;
}
}  // namespace

SmsChecksum::Stored SmsChecksum::stored(const char* image, qint64 size) {
    const auto* rom = reinterpret_cast<const std::uint8_t*>(image);
    Stored found;
    for (const qint64 place : smsheader::kSegaHeaders) {
        // A short image can still have a header lower down: 16 KB rules out 0x7FF0 but leaves
        // 0x3FF0.
        if (place + kHeaderBytes > size) {
            continue;
        }
        const smsheader::SegaHeader header = smsheader::segaHeader(rom + place);
        if (header.valid) {
            found.at = place;
            found.sizeCode = header.sizeCode;
            found.range = header.checksumRange;
            // Low byte first: 0x34 0x12 reads as 0x1234.
            found.checksum = static_cast<std::uint16_t>(rom[place + kChecksum] | rom[place + kChecksum + 1] << 8);
            break;
        }
    }
    return found;
}

bool SmsChecksum::matches(const char* image, qint64 size, qint64 range, std::uint16_t expected,
                          std::uint16_t& computed) {
    const auto* rom = reinterpret_cast<const std::uint8_t*>(image);
    // An image shorter than the range is summed only as far as it goes. For a full 0x20000 range
    // the skipping sum covers 0-0x7FEF and 0x8000-0x1FFFF; for 0x8000 its second part is empty.
    const qint64 end = qMin(range, size);
    const std::uint16_t straight = sum(rom, 0, qMin(end, range - kHeaderBytes));
    const std::uint16_t skipping = static_cast<std::uint16_t>(
        sum(rom, 0, qMin(end, kHeaderPlace)) +
        sum(rom, qMin(end, kSecondRange), range == k48Kb ? qMin(end, range - kHeaderBytes) : end));
    if (range < kSecondRange) {
        computed = straight;
    } else if (range == k48Kb) {
        // When neither reading matches, the skipping sum is the one reported.
        computed = straight == expected ? straight : skipping;
    } else {
        computed = skipping;
    }
    return computed == expected;
}

ImageChecks SmsChecksum::check(const char* image, qint64 size) {
    ImageChecks checks;
    const Stored header = stored(image, size);
    if (header.at < 0) {
        checks.missingHeader = QT_TRANSLATE_NOOP("smsThreadDump",
                                                 "No \"TMR SEGA\" header: this cartridge carries no "
                                                 "checksum.");
    } else if (header.range != 0) {
        std::uint16_t computed = 0;
        // The result is dropped on purpose: the report takes both sums, whether or not they agree.
        matches(image, size, header.range, header.checksum, computed);
        checks.checksums.append(
            {QT_TRANSLATE_NOOP("smsThreadDump", "\"TMR SEGA\" checksum"), header.checksum, computed, 4});
    }
    return checks;
}
