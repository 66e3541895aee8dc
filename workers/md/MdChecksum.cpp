#include "MdChecksum.h"

#include "MdHeader.h"
#include "MdRomSize.h"
#include "RomSizeDecision.h"

namespace {
constexpr qint64 kSummedFrom = MdHeader::kHeaderEnd;
}  // namespace

ImageChecks MdChecksum::check(const char* image, qint64 size) {
    ImageChecks checks;
    const MdHeader header(size < MdHeader::kHeaderEnd ? QByteArray()
                                                      : QByteArray::fromRawData(image, MdHeader::kHeaderEnd));
    if (!header.valid()) {
        checks.missingHeader =
            QT_TRANSLATE_NOOP("mdThreadDump", "The image has no Mega Drive header: \"SEGA\" at 0x100 is not there.");
        checks.headerRequired = true;
        return checks;
    }
    // The sum runs to the end of the ROM: where the header's end address puts it when a chip
    // larger than the program holds only fill past it.
    qint64 end = size;
    const qint64 named = header.sizeHint();
    if (named > kSummedFrom && named < size && romsize::isFill(image + named, size - named)) {
        end = named;
    }
    checks.checksums.append({QT_TRANSLATE_NOOP("mdThreadDump", "Checksum (0x18E)"), header.checksum(),
                             mdsize::wordSum(image, kSummedFrom, end), 4});
    return checks;
}
