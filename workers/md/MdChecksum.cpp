#include "MdChecksum.h"

#include "GameTables.h"
#include "MdHeader.h"
#include "device/Checksums.h"

#include <cstdint>

namespace {
constexpr qint64 kSummedFrom = MdHeader::kHeaderEnd;
// The game table's key: the CRC-32 of the first 8 KB.
constexpr qint64 kKeyBytes = 0x2000;
}  // namespace

ImageChecks MdChecksum::check(const char* image, qint64 size) {
    ImageChecks checks;
    const MdHeader header(size < MdHeader::kHeaderEnd ? QByteArray()
                                                      : QByteArray::fromRawData(image, MdHeader::kHeaderEnd));
    if (!header.valid()) {
        checks.missingHeader =
            QT_TRANSLATE_NOOP("mdThreadDump", "The image has no Mega Drive header: \"SEGA\" at 0x100 is not there.");
        checks.headerRequired = true;
    } else {
        const auto* rom = reinterpret_cast<const std::uint8_t*>(image);
        std::uint16_t sum = 0;
        for (qint64 i = kSummedFrom; i + 1 < size; i += 2) {
            sum = static_cast<std::uint16_t>(sum + (rom[i] << 8 | rom[i + 1]));
        }
        checks.checksums.append({QT_TRANSLATE_NOOP("mdThreadDump", "Checksum (0x18E)"), header.checksum(), sum, 4});
        if (const std::uint32_t bytes = header.sizeHint()) {
            checks.sizes.append({SizeClaim::Source::Header, bytes});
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
