#include "MdRomSize.h"

#include "GameTables.h"
#include "MdBus.h"
#include "MdHeader.h"
#include "device/Checksums.h"

#include <QByteArray>
#include <QCoreApplication>

#include <algorithm>
#include <cstring>

namespace mdsize {

namespace {

constexpr qint64 kKilobyte = 1024;
constexpr qint64 kMegabyte = kKilobyte * kKilobyte;
constexpr qint64 kSmallest = 8 * kKilobyte;
constexpr qint64 kLargest = 32 * kMegabyte;
constexpr qint64 kArea = static_cast<qint64>(mdbus::kCartridgeArea);
constexpr qint64 kSummedFrom = MdHeader::kHeaderEnd;
constexpr qint64 kKeyBytes = 0x2000;

// Two-chip boards the known-dump data shows (MAME's board list; 5 MB is the Super Street
// Fighter II board of notes 4.4).
constexpr qint64 kTwoChipSizes[] = {
    384 * kKilobyte,  640 * kKilobyte,  768 * kKilobyte, 1088 * kKilobyte, 1280 * kKilobyte, 1536 * kKilobyte,
    2176 * kKilobyte, 2560 * kKilobyte, 3 * kMegabyte,   5 * kMegabyte,    9 * kMegabyte,
};

QString phrase(const char* text) {
    return QCoreApplication::translate("mdThreadDump", text);
}

bool isPowerOfTwo(qint64 size) {
    return size > 0 && (size & (size - 1)) == 0;
}

qint64 lowerChip(qint64 size) {
    qint64 chip = 1;
    while (chip * 2 <= size) {
        chip *= 2;
    }
    return chip;
}

bool repeats(const char* image, qint64 from, qint64 to, const char* part, qint64 period) {
    for (qint64 at = from; at < to; at += period) {
        if (std::memcmp(image + at, part, static_cast<std::size_t>(qMin(period, to - at))) != 0) {
            return false;
        }
    }
    return true;
}

// How the bytes past a two-chip size look. Chips in a row: the upper chip repeats up to the
// next power of two, and the whole below it repeats from there. An upper chip of nothing but
// fill rules the size out.
romsize::Past pastChipRow(const char* image, qint64 size, qint64 read) {
    const qint64 lower = lowerChip(size);
    const qint64 upper = size - lower;
    if (read <= size) {
        return romsize::Past::Nothing;
    }
    const bool row = repeats(image, size, qMin(read, 2 * lower), image + lower, upper) &&
                     repeats(image, 2 * lower, read, image, 2 * lower);
    if (row) {
        // A board does not carry a chip of fill: such an image is the lower chip's, padded.
        return romsize::isFill(image + lower, upper) ? romsize::Past::Rom : romsize::Past::Mirror;
    }
    return romsize::isFill(image + size, read - size) ? romsize::Past::Fill : romsize::Past::Rom;
}

// The notes' 3 MB board read in bus order: the lower chip, nothing answering, the rest of
// the ROM at the top of the cartridge area.
bool upperPartAtTop(const char* image, qint64 size, qint64 read) {
    const qint64 lower = lowerChip(size);
    const qint64 top = kArea - (size - lower);
    return read == kArea && size < kArea && romsize::isFill(image + lower, top - lower) &&
           !romsize::isFill(image + top, kArea - top);
}

struct Cartridge {
    MdHeader header;
    quint32 tableSize = 0;
};

Cartridge cartridgeOf(const char* image, qint64 read) {
    Cartridge cartridge{
        MdHeader(read < MdHeader::kHeaderEnd ? QByteArray() : QByteArray::fromRawData(image, MdHeader::kHeaderEnd)), 0};
    if (read >= kKeyBytes) {
        const tables::MdGame* game = tables::findMdGame(device::crc32(image, kKeyBytes));
        cartridge.tableSize = game != nullptr ? game->romSize : 0;
    }
    return cartridge;
}

// `busOrderSum`: for a ROM in parts, the sum over the whole read in bus order, which a
// checksum matching only the parts must not match to tell the two readings apart.
void addNames(romsize::Candidate& candidate, const Cartridge& cartridge, quint16 sum, bool atTop, quint16 busOrderSum) {
    if (!cartridge.header.valid()) {
        return;
    }
    if (sum == cartridge.header.checksum() && atTop && busOrderSum != sum) {
        candidate.findings << romsize::Finding{
            romsize::Evidence::Layout,
            phrase(QT_TRANSLATE_NOOP("mdThreadDump",
                                     "the header's checksum at 0x18E matches the words from 0x200 with the ROM's last "
                                     "part taken from the top of the cartridge area, and not the cartridge area read "
                                     "in order: the board puts that part there"))};
    }
    if (sum == cartridge.header.checksum()) {
        candidate.findings << romsize::Finding{
            romsize::Evidence::Checksum,
            atTop ? phrase(QT_TRANSLATE_NOOP(
                        "mdThreadDump",
                        "the header's checksum at 0x18E matches the words from 0x200 with the ROM's last part taken "
                        "from the top of the cartridge area, as on a board that puts it there"))
                  : phrase(QT_TRANSLATE_NOOP("mdThreadDump",
                                             "the header's checksum at 0x18E matches the words from 0x200"))};
    }
    if (cartridge.header.sizeHint() == candidate.bytes) {
        candidate.findings << romsize::Finding{
            romsize::Evidence::Header,
            phrase(QT_TRANSLATE_NOOP("mdThreadDump", "the header's end address at 0x1A4 names this size"))};
    }
    if (cartridge.tableSize == candidate.bytes) {
        candidate.findings << romsize::Finding{
            romsize::Evidence::Header, phrase(QT_TRANSLATE_NOOP("mdThreadDump", "the game table gives this size"))};
    }
}

}  // namespace

const QVector<qint64>& plausibleSizes() {
    static const QVector<qint64> sizes = [] {
        QVector<qint64> all = romsize::powersOfTwo(kSmallest, kLargest);
        for (qint64 size : kTwoChipSizes) {
            all << size;
        }
        std::sort(all.begin(), all.end());
        return all;
    }();
    return sizes;
}

quint16 wordSum(const char* image, qint64 from, qint64 to) {
    const auto* rom = reinterpret_cast<const quint8*>(image);
    quint16 sum = 0;
    for (qint64 i = from; i + 1 < to; i += 2) {
        sum = static_cast<quint16>(sum + (rom[i] << 8 | rom[i + 1]));
    }
    return sum;
}

QVector<romsize::Candidate> evidence(const char* image, qint64 read) {
    const Cartridge cartridge = cartridgeOf(image, read);
    const quint16 busOrderSum = wordSum(image, kSummedFrom, read);
    // The sizes ascend: each sum goes on from the last one's end, so the image is summed once.
    quint16 summed = 0;
    qint64 summedTo = kSummedFrom;
    QVector<romsize::Candidate> candidates;
    for (const qint64 size : plausibleSizes()) {
        if (size > read) {
            break;
        }
        romsize::Candidate candidate{size, false, {}};
        summed = static_cast<quint16>(summed + wordSum(image, summedTo, size));
        summedTo = size;
        quint16 sum = summed;
        bool atTop = false;
        const romsize::Past past =
            isPowerOfTwo(size) ? romsize::pastPowerOfTwo(image, size, read) : pastChipRow(image, size, read);
        if (past == romsize::Past::Mirror) {
            candidate.findings << romsize::Finding{
                romsize::Evidence::Mirror,
                phrase(QT_TRANSLATE_NOOP("mdThreadDump",
                                         "the cartridge repeats it from here on, as a board of this size does"))};
        } else if (past == romsize::Past::Rom) {
            if (isPowerOfTwo(size) || !upperPartAtTop(image, size, read)) {
                candidate.excluded = true;
                candidates << candidate;
                continue;
            }
            const qint64 lower = lowerChip(size);
            atTop = true;
            candidate.parts = {{0, lower}, {kArea - (size - lower), size - lower}};
            sum = static_cast<quint16>(wordSum(image, kSummedFrom, lower) +
                                       wordSum(image, kArea - (size - lower), kArea));
        }
        addNames(candidate, cartridge, sum, atTop, busOrderSum);
        candidates << candidate;
    }
    return candidates;
}

}  // namespace mdsize
