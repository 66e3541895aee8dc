/*
 * Recomputes the complement byte of a GBA header to set beside the stored one, and looks up the
 * ROM size that goes with the header's game code; an image shorter than the 0xC0-byte header gets
 * no checks and a size of 0.
 */
#include "GbaChecksum.h"

#include "GameTables.h"

#include <QString>

#include <cstdint>

namespace {
constexpr qint64 kComplementFirst = 0xA0;
constexpr qint64 kComplementLast = 0xBC;
constexpr qint64 kComplement = 0xBD;
constexpr qint64 kGameCode = 0xAC;
constexpr int kGameCodeSize = 4;
constexpr qint64 kHeaderEnd = 0xC0;
constexpr std::uint8_t kComplementBias = 0x19;
}  // namespace

ImageChecks GbaChecksum::check(const char* image, qint64 size) {
    ImageChecks checks;
    if (size < kHeaderEnd) {
        return checks;
    }
    const auto* rom = reinterpret_cast<const std::uint8_t*>(image);
    std::uint8_t complement = 0;
    // Both ends count, 29 bytes in all, and the byte wraps at 256: header bytes summing to 0x120
    // leave 0xE0 here and 0xC7 after the bias.
    for (qint64 i = kComplementFirst; i <= kComplementLast; ++i) {
        complement = static_cast<std::uint8_t>(complement - rom[i]);
    }
    complement = static_cast<std::uint8_t>(complement - kComplementBias);
    checks.checksums.append(
        {QT_TRANSLATE_NOOP("gbaThreadDump", "Header complement (0xBD)"), rom[kComplement], complement, 2});
    return checks;
}

qint64 GbaChecksum::tableSize(const char* image, qint64 size) {
    if (size < kHeaderEnd) {
        return 0;
    }
    // Every record of the code must name the same size for the table to say one.
    const QString code = QString::fromLatin1(image + kGameCode, kGameCodeSize);
    qint64 bytes = 0;
    for (const tables::GbaGame* game : tables::findGbaGames(code)) {
        // bytes is still 0 at the first record, which therefore only sets the size to match.
        if (game->romSize == 0 || (bytes != 0 && bytes != game->romSize)) {
            return 0;
        }
        bytes = game->romSize;
    }
    return bytes;
}
