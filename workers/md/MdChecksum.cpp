#include "MdChecksum.h"

#include "GameTables.h"
#include "device/Checksums.h"

#include <cstdint>
#include <cstring>

namespace {
constexpr qint64 kSystemName = 0x100;
constexpr qint64 kChecksum = 0x18E;
constexpr qint64 kRomEnd = 0x1A4;
constexpr qint64 kSummedFrom = 0x200;
// The game table's key: the CRC-32 of the first 8 KB.
constexpr qint64 kKeyBytes = 0x2000;
// The 68000's address space: an end address beyond it is no size.
constexpr std::uint32_t kLargestEnd = 0xFFFFFF;

std::uint32_t bigEndian32(const std::uint8_t* at) {
    return static_cast<std::uint32_t>(at[0]) << 24 | static_cast<std::uint32_t>(at[1]) << 16 |
           static_cast<std::uint32_t>(at[2]) << 8 | at[3];
}
}  // namespace

ImageChecks MdChecksum::check(const char* image, qint64 size) {
    ImageChecks checks;
    if (size < kSummedFrom || std::memcmp(image + kSystemName, "SEGA", 4) != 0) {
        checks.missingHeader =
            QT_TRANSLATE_NOOP("mdThreadDump", "The image has no Mega Drive header: \"SEGA\" at 0x100 is not there.");
        checks.headerRequired = true;
    } else {
        const auto* rom = reinterpret_cast<const std::uint8_t*>(image);
        std::uint16_t sum = 0;
        for (qint64 i = kSummedFrom; i + 1 < size; i += 2) {
            sum = static_cast<std::uint16_t>(sum + (rom[i] << 8 | rom[i + 1]));
        }
        const std::uint32_t stored = static_cast<std::uint32_t>(rom[kChecksum] << 8 | rom[kChecksum + 1]);
        checks.checksums.append({QT_TRANSLATE_NOOP("mdThreadDump", "Checksum (0x18E)"), stored, sum, 4});
        const std::uint32_t end = bigEndian32(rom + kRomEnd);
        if (end >= kSummedFrom && end <= kLargestEnd) {
            checks.sizes.append({SizeClaim::Source::Header, qint64{end} + 1});
        }
    }
    if (size >= kKeyBytes) {
        const tables::MdGame* game = tables::findMdGame(device::crc32(image, kKeyBytes));
        if (game != nullptr && game->romSize > 0) {
            checks.sizes.append({SizeClaim::Source::GameTable, game->romSize});
        }
    }
    return checks;
}
