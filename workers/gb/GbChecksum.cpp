/*
 * Recomputes both checksums from the image's bytes and sets them beside the stored ones. An image
 * too short for a header, or without the logo, gets no checksums but a missing-header result.
 */
#include "GbChecksum.h"

#include "GbHeader.h"

#include <QByteArray>

#include <cstdint>

namespace {
constexpr qint64 kHeaderFirst = 0x134;
constexpr qint64 kHeaderLast = 0x14C;
constexpr qint64 kHeaderChecksum = 0x14D;
constexpr qint64 kGlobalChecksum = 0x14E;

// Sums every byte, then takes out the two that hold the checksum itself. Arithmetic is modulo
// 65536, so wrapping does no harm: 0x10005 is kept as 0x0005, and less 7 gives 0xFFFE either way.
// The image must reach past 0x14F.
std::uint16_t globalSum(const std::uint8_t* rom, qint64 size) {
    std::uint16_t global = 0;
    for (qint64 i = 0; i < size; ++i) {
        global = static_cast<std::uint16_t>(global + rom[i]);
    }
    return static_cast<std::uint16_t>(global - rom[kGlobalChecksum] - rom[kGlobalChecksum + 1]);
}

std::uint16_t storedGlobal(const std::uint8_t* rom) {
    return static_cast<std::uint16_t>(rom[kGlobalChecksum] << 8 | rom[kGlobalChecksum + 1]);
}
}  // namespace

ImageChecks GbChecksum::check(const char* image, qint64 size) {
    ImageChecks checks;
    const auto* rom = reinterpret_cast<const std::uint8_t*>(image);
    // The size test comes first because fromRawData() refers to the image's memory without copying
    // it.
    if (size < qint64{GbHeader::kHeaderEnd} ||
        !GbHeader::logoMatches(QByteArray::fromRawData(image, static_cast<int>(GbHeader::kHeaderEnd)))) {
        checks.missingHeader = QT_TRANSLATE_NOOP("gbcThreadDump",
                                                 "The image has no Game Boy header: the logo at 0x104 "
                                                 "is not there.");
        checks.headerRequired = true;
        return checks;
    }

    std::uint8_t header = 0;
    for (qint64 i = kHeaderFirst; i <= kHeaderLast; ++i) {
        // Each byte takes off its value plus one: 25 zero bytes give 0xE7.
        header = static_cast<std::uint8_t>(header - rom[i] - 1);
    }
    checks.checksums.append(
        {QT_TRANSLATE_NOOP("gbcThreadDump", "Header checksum (0x14D)"), rom[kHeaderChecksum], header, 2});

    checks.checksums.append(
        {QT_TRANSLATE_NOOP("gbcThreadDump", "Global checksum (0x14E)"), storedGlobal(rom), globalSum(rom, size), 4});
    return checks;
}

bool GbChecksum::globalMatches(const char* image, qint64 size) {
    const auto* rom = reinterpret_cast<const std::uint8_t*>(image);
    return size >= qint64{GbHeader::kHeaderEnd} && globalSum(rom, size) == storedGlobal(rom);
}
