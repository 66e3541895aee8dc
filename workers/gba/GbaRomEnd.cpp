#include "GbaRomEnd.h"

#include "GbaSaveString.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstring>

namespace {

// Offsets past a size where single accesses look for the open bus: halfword indexes that
// are even (D0 clear on the open bus) and far from 0x0000 and 0xFFFF, which fill shows.
constexpr qint64 kEndOffsets[] = {0x0A58, 0x5C38};
// Places in the upper 16 MB, spread over its first 1 MB, where the EEPROM's answer is looked for.
constexpr int kEepromPlaces = 16;
constexpr qint64 kEepromStride = 0x10000;
constexpr qint64 kEepromOffset = 0x0A58;
// A run of open bus this long inside a size shows that no board of that size is there (a
// shorter one can be ROM that happens to hold the value).
constexpr qint64 kQuietInside = 2 * GbaRomEnd::kPiece;

// The log's phrase for a finding, marked for translation where it is written.
QString said(const char* text) {
    return QCoreApplication::translate("gbaThreadDump", text);
}

bool d0SetThroughout(const char* data, qint64 count) {
    for (qint64 i = 0; i + 1 < count; i += 2) {
        if ((data[i] & 0x01) == 0) {
            return false;
        }
    }
    return count >= 2;
}

// The upper 16 MB read is the EEPROM's answer: D0 set at every halfword, and either the ROM
// names an EEPROM or what the other lines show is not fill (as 0xFF padding is).
bool eepromAnswersAbove(const char* image, qint64 read, bool namesEeprom) {
    if (read <= GbaRomEnd::kEepromUpperStart) {
        return false;
    }
    const char* upper = image + GbaRomEnd::kEepromUpperStart;
    const qint64 count = read - GbaRomEnd::kEepromUpperStart;
    return d0SetThroughout(upper, count) && (namesEeprom || !romsize::isFill(upper, count));
}

// Start of the run of pieces, reaching the end of the read, in which no ROM chip answers:
// each piece's first halfword, an access with its own address, reads the open bus, or the
// piece lies where the EEPROM answers.
qint64 quietFrom(const char* image, qint64 read, bool eepromAbove) {
    qint64 from = read;
    for (qint64 at = (read - 1) / GbaRomEnd::kPiece * GbaRomEnd::kPiece; at >= 0 && read - at >= 2;
         at -= GbaRomEnd::kPiece) {
        const bool eeprom = eepromAbove && at >= GbaRomEnd::kEepromUpperStart;
        if (!eeprom && GbaRomEnd::halfwordAt(image, at) != GbaRomEnd::openBusAt(at)) {
            break;
        }
        from = at;
    }
    return from;
}

// The cartridge shows its first 1 MB again through 4 MB, then no chip: a 1 MB ROM's board.
bool mirrorsFirstMegabyte(const char* image, qint64 read, qint64 quiet) {
    constexpr qint64 kSize = GbaRomEnd::kMirroredRom;
    if (read <= kSize || romsize::isFill(image, kSize) ||
        (read > GbaRomEnd::kMirrorSpan && quiet > GbaRomEnd::kMirrorSpan)) {
        return false;
    }
    const qint64 end = std::min(read, GbaRomEnd::kMirrorSpan);
    for (qint64 at = kSize; at < end; at += kSize) {
        if (std::memcmp(image + at, image, static_cast<std::size_t>(std::min(kSize, end - at))) != 0) {
            return false;
        }
    }
    return true;
}

romsize::Finding openBusFinding(qint64 size, bool eepromAbove) {
    if (eepromAbove && size == GbaRomEnd::kEepromUpperStart) {
        return {romsize::Evidence::OpenBus,
                said(QT_TRANSLATE_NOOP(
                    "gbaThreadDump",
                    "the EEPROM answers from here on (D0 set at every halfword read), as on a cartridge of 16 MB or "
                    "less with EEPROM"))};
    }
    if (eepromAbove) {
        return {romsize::Evidence::OpenBus,
                said(QT_TRANSLATE_NOOP(
                    "gbaThreadDump",
                    "every read started from here on shows its own address, the open bus, up to 16 MB, and the "
                    "EEPROM answers above"))};
    }
    return {romsize::Evidence::OpenBus,
            said(QT_TRANSLATE_NOOP("gbaThreadDump",
                                   "every read started from here on shows its own address, the open bus"))};
}

}  // namespace

QVector<qint64> GbaRomEnd::plausibleSizes() {
    return romsize::powersOfTwo(kSmallestRom, kLargestRom);
}

quint16 GbaRomEnd::openBusAt(qint64 byteAddress) {
    return static_cast<quint16>((byteAddress / 2) & 0xFFFF);
}

quint16 GbaRomEnd::halfwordAt(const char* data, qint64 offset) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(data + offset);
    return static_cast<quint16>(bytes[0] | (bytes[1] << 8));
}

bool GbaRomEnd::isOpenBus(const char* data, qint64 address, qint64 count) {
    for (qint64 i = 0; i < count; ++i) {
        const quint16 halfword = openBusAt(address + i);
        const auto expected = static_cast<char>((address + i) % 2 == 0 ? halfword & 0xFF : halfword >> 8);
        if (data[i] != expected) {
            return false;
        }
    }
    return true;
}

QVector<qint64> GbaRomEnd::endPlaces(qint64 size) {
    QVector<qint64> places;
    for (qint64 offset : kEndOffsets) {
        places << size + offset;
    }
    return places;
}

QVector<qint64> GbaRomEnd::eepromPlaces() {
    QVector<qint64> places;
    for (int i = 0; i < kEepromPlaces; ++i) {
        places << kEepromUpperStart + i * kEepromStride + kEepromOffset;
    }
    return places;
}

bool GbaRomEnd::showOpenBus(const QVector<Sample>& samples) {
    return !samples.isEmpty() && std::all_of(samples.cbegin(), samples.cend(),
                                             [](const Sample& s) { return s.value == openBusAt(s.address); });
}

bool GbaRomEnd::showEeprom(const QVector<Sample>& samples) {
    return !samples.isEmpty() && std::all_of(samples.cbegin(), samples.cend(), [](const Sample& s) {
        return (s.value & 1) != 0 && (openBusAt(s.address) & 1) == 0;
    });
}

qint64 GbaRomEnd::quietEnd(const char* image, qint64 read) {
    const qint64 quiet = quietFrom(image, read, false);
    return quiet <= read - kQuietInside ? quiet : read;
}

bool GbaRomEnd::namesEeprom(const char* image, qint64 size) {
    return GbaSaveString::find(image, size).id.startsWith("EEPROM_V");
}

QVector<romsize::Candidate> GbaRomEnd::candidates(const Reading& reading) {
    const char* image = reading.image;
    const qint64 read = reading.read;
    const bool names = namesEeprom(image, read);
    const bool eepromAbove = eepromAnswersAbove(image, read, names);
    const qint64 quiet = quietFrom(image, read, eepromAbove);
    const bool mirrored = mirrorsFirstMegabyte(image, read, quiet);
    // On a 32 MB ROM that names an EEPROM, the EEPROM answers in the last 256 bytes.
    const qint64 eepromTop = kLargestRom - kEepromTopBytes;
    const bool eepromOnTop = read >= kLargestRom && names && d0SetThroughout(image + eepromTop, kEepromTopBytes);

    QVector<romsize::Candidate> candidates;
    for (qint64 size : plausibleSizes()) {
        if (size == kLargestRom && eepromOnTop) {
            size = eepromTop;
        }
        if (size > read || (size == read && read < reading.boardEnd)) {
            continue;  // the bus past it is not read, though it can show more
        }
        romsize::Candidate candidate{size, false, {}};
        const bool quietInside = quiet <= size - kQuietInside;
        if (size == eepromTop) {
            candidate.excluded = quietInside;
            candidate.findings << romsize::Finding{
                romsize::Evidence::OpenBus,
                said(QT_TRANSLATE_NOOP(
                    "gbaThreadDump",
                    "the EEPROM answers in the last 256 bytes (D0 set at every halfword), as on a 32 MB "
                    "cartridge with EEPROM"))};
        } else if (size == read) {
            candidate.excluded = quietInside;
            if (reading.boardEnd == kEepromUpperStart) {
                candidate.findings << romsize::Finding{
                    romsize::Evidence::OpenBus,
                    said(QT_TRANSLATE_NOOP(
                        "gbaThreadDump",
                        "the EEPROM the ROM names answers from here on (D0 set at every single read there)"))};
            }
        } else if (size == kMirroredRom && mirrored) {
            candidate.findings << romsize::Finding{
                romsize::Evidence::Mirror,
                said(QT_TRANSLATE_NOOP("gbaThreadDump",
                                       "the cartridge repeats its first 1 MB up to 4 MB, as a 1 MB ROM's board does"))};
        } else {
            candidate.excluded = quietInside || quiet > size;
            if (!candidate.excluded) {
                candidate.findings << openBusFinding(size, eepromAbove);
            }
        }
        if (size == reading.tableSize) {
            candidate.findings << romsize::Finding{
                romsize::Evidence::Header,
                said(QT_TRANSLATE_NOOP("gbaThreadDump", "the game table gives this size for the header's game code"))};
        }
        candidates << candidate;
    }
    return candidates;
}
