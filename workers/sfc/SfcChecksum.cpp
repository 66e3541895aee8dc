#include "SfcChecksum.h"

#include "GameTables.h"

#include <cstdint>

namespace {
// The header in the image of each layout.
constexpr qint64 kLoRomHeader = 0x7FC0;
constexpr qint64 kHiRomHeader = 0xFFC0;
constexpr qint64 kExHiRomHeader = 0x40FFC0;
constexpr qint64 kComplement = 0x1C;
constexpr qint64 kChecksum = 0x1E;
constexpr qint64 kHeaderSize = 0x40;
// The four checksum bytes as the sum counts them: 0xFF + 0xFF + 0x00 + 0x00.
constexpr std::uint32_t kChecksumBytesSum = 0x1FE;

bool powerOfTwo(qint64 n) {
    return n > 0 && (n & (n - 1)) == 0;
}

qint64 largestPowerOfTwoBelow(qint64 n) {
    qint64 p = 1;
    while (p * 2 < n) {
        p *= 2;
    }
    return p;
}

std::uint32_t plainSum(const std::uint8_t* rom, qint64 size) {
    std::uint32_t total = 0;
    for (qint64 i = 0; i < size; ++i) {
        total += rom[i];
    }
    return total;
}

// The sum of `size` bytes extended to `target` (a power of two): the largest power-of-two
// part once, the rest repeated until it is as large as that part, each in its share.
std::uint32_t mirroredSum(const std::uint8_t* rom, qint64 size, qint64 target) {
    if (powerOfTwo(size)) {
        return plainSum(rom, size) * static_cast<std::uint32_t>(target / size);
    }
    const qint64 part = largestPowerOfTwoBelow(size);
    const auto repeat = static_cast<std::uint32_t>(target / (2 * part));
    return (plainSum(rom, part) + mirroredSum(rom + part, size - part, part)) * repeat;
}

// How many times the byte at `offset` is counted in mirroredSum.
qint64 timesCounted(qint64 size, qint64 offset, qint64 target) {
    if (powerOfTwo(size)) {
        return target / size;
    }
    const qint64 part = largestPowerOfTwoBelow(size);
    const qint64 repeat = target / (2 * part);
    return offset < part ? repeat : timesCounted(size - part, offset - part, part) * repeat;
}

std::uint16_t littleEndian16(const std::uint8_t* at) {
    return static_cast<std::uint16_t>(at[0] | at[1] << 8);
}

// Whether a header sits at `at`: its checksum and complement are each other's complement.
bool looksLikeHeader(const std::uint8_t* rom, qint64 size, qint64 at) {
    return at + kHeaderSize <= size &&
           (littleEndian16(rom + at + kChecksum) ^ littleEndian16(rom + at + kComplement)) == 0xFFFF;
}

// Where the header is: the first place of the map type's own, LoROM, HiROM and ExHiROM that
// holds a checksum pair, else the map type's place; -1 when the image is too small for it.
qint64 headerOf(const std::uint8_t* rom, qint64 size, int mapType) {
    const qint64 preferred = mapType == tables::SfcMapHiRom || mapType == tables::SfcMap96MRom ? kHiRomHeader
                             : mapType == tables::SfcMapExHiRom                                ? kExHiRomHeader
                                                                                               : kLoRomHeader;
    for (qint64 at : {preferred, kLoRomHeader, kHiRomHeader, kExHiRomHeader}) {
        if (looksLikeHeader(rom, size, at)) {
            return at;
        }
    }
    return preferred + kHeaderSize <= size ? preferred : -1;
}
}  // namespace

std::uint16_t SfcChecksum::imageSum(const char* image, qint64 size, qint64 header) {
    const auto* rom = reinterpret_cast<const std::uint8_t*>(image);
    qint64 target = 1;
    while (target < size) {
        target *= 2;
    }
    std::uint32_t total = mirroredSum(rom, size, target);
    const auto times = static_cast<std::uint32_t>(timesCounted(size, header + kComplement, target));
    total -= plainSum(rom + header + kComplement, 4) * times;
    total += kChecksumBytesSum * times;
    return static_cast<std::uint16_t>(total);
}

ImageChecks SfcChecksum::check(const char* image, qint64 size, int mapType) {
    ImageChecks checks;
    const auto* rom = reinterpret_cast<const std::uint8_t*>(image);
    const qint64 header = headerOf(rom, size, mapType);
    if (header < 0) {
        checks.missingHeader = QT_TRANSLATE_NOOP("sfcThreadDump", "The image is too small to hold a header.");
        checks.headerRequired = true;
        return checks;
    }

    const std::uint16_t computed = imageSum(image, size, header);
    checks.checksums.append(
        {QT_TRANSLATE_NOOP("sfcThreadDump", "Checksum"), littleEndian16(rom + header + kChecksum), computed, 4});
    checks.checksums.append({QT_TRANSLATE_NOOP("sfcThreadDump", "Checksum complement"),
                             littleEndian16(rom + header + kComplement), static_cast<std::uint16_t>(computed ^ 0xFFFF),
                             4});
    return checks;
}

bool SfcChecksum::matches(const char* image, qint64 size, int mapType) {
    const auto* rom = reinterpret_cast<const std::uint8_t*>(image);
    const qint64 header = headerOf(rom, size, mapType);
    return header >= 0 && looksLikeHeader(rom, size, header) &&
           imageSum(image, size, header) == littleEndian16(rom + header + kChecksum);
}
