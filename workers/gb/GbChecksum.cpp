#include "GbChecksum.h"

#include "GbHeader.h"

#include <QByteArray>

#include <cstdint>

namespace {
constexpr qint64 kHeaderFirst = 0x134;
constexpr qint64 kHeaderLast = 0x14C;
constexpr qint64 kHeaderChecksum = 0x14D;
constexpr qint64 kGlobalChecksum = 0x14E;
constexpr qint64 kBank = 0x4000;

// ROM sizes by size code beyond the plain 32 KB << code (codes 0x00-0x08).
struct OddRomSize {
    std::uint8_t code;
    int banks;
};
constexpr OddRomSize kOddRomSizes[] = {{0x52, 72}, {0x53, 80}, {0x54, 96}};

qint64 romBytes(std::uint8_t code) {
    if (code <= 0x08) {
        return qint64{0x8000} << code;
    }
    for (const OddRomSize& odd : kOddRomSizes) {
        if (odd.code == code) {
            return odd.banks * kBank;
        }
    }
    return 0;
}
}  // namespace

ImageChecks GbChecksum::check(const char* image, qint64 size) {
    ImageChecks checks;
    const auto* rom = reinterpret_cast<const std::uint8_t*>(image);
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
        header = static_cast<std::uint8_t>(header - rom[i] - 1);
    }
    checks.checksums.append(
        {QT_TRANSLATE_NOOP("gbcThreadDump", "Header checksum (0x14D)"), rom[kHeaderChecksum], header, 2});

    std::uint16_t global = 0;
    for (qint64 i = 0; i < size; ++i) {
        global = static_cast<std::uint16_t>(global + rom[i]);
    }
    global = static_cast<std::uint16_t>(global - rom[kGlobalChecksum] - rom[kGlobalChecksum + 1]);
    const std::uint32_t stored = static_cast<std::uint32_t>(rom[kGlobalChecksum] << 8 | rom[kGlobalChecksum + 1]);
    checks.checksums.append({QT_TRANSLATE_NOOP("gbcThreadDump", "Global checksum (0x14E)"), stored, global, 4});

    if (const qint64 bytes = romBytes(rom[GbHeader::kRomSizeOffset])) {
        checks.sizes.append({SizeClaim::Source::Header, bytes});
    }
    return checks;
}
