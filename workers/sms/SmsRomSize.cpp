/*
 * Gathers what an image says about its own ROM size, without choosing one. evidence() first
 * collects the sizes that the headers and the game table name, then walks the plausible sizes in
 * ascending order up to the bytes read. For each size, past() judges the bytes beyond it, and
 * unless they rule the size out, addNames() adds the names and checksum that agree with it.
 */
#include "SmsRomSize.h"

#include "GameTables.h"
#include "SmsChecksum.h"
#include "SmsHeader.h"
#include "device/Checksums.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstring>

namespace smssize {

namespace {

constexpr qint64 kKilobyte = 1024;
constexpr qint64 kKeyBytes = 0x2000;
constexpr qint64 kBank = 0x4000;

// In KB, unlike the byte counts around it; plausibleSizes() converts and sorts them in with the
// powers of two.
constexpr qint64 kOtherSizes[] = {24, 48, 80, 96, 144, 160, 192, 272, 288, 320, 384, 432, 528, 640, 768, 800};

// The sizes a "TMR SEGA" size code can name.
constexpr qint64 kCodedSizes[] = {0x2000, 0x4000, 0x8000, 0xC000, 0x10000, 0x20000, 0x40000, 0x80000, 0x100000};

QString phrase(const char* text) {
    return QCoreApplication::translate("smsThreadDump", text);
}

// The bytes past `size` against a ROM of that size repeating every `size` bytes.
romsize::Past past(const char* image, qint64 size, qint64 read) {
    if (read <= size) {
        return romsize::Past::Nothing;
    }
    bool repeats = true;
    // Each further block is compared with the first, and the last may be partial: for 48 KB in a 1
    // MB read, 21 blocks fit and the final 16 KB is checked against the start.
    for (qint64 at = size; at < read && repeats; at += size) {
        repeats = std::memcmp(image + at, image, static_cast<std::size_t>(qMin(size, read - at))) == 0;
    }
    if (repeats) {
        // A ROM area of plain fill repeats at any size, so it is kept apart from a real mirror and
        // earns no finding.
        return romsize::isFill(image, size) ? romsize::Past::MirrorOfFill : romsize::Past::Mirror;
    }
    // Bytes that neither repeat nor are fill mean the ROM goes on, which rules this size out.
    return romsize::isFill(image + size, read - size) ? romsize::Past::Fill : romsize::Past::Rom;
}

// The sizes named for the image; 0 stands for no name and equals no candidate, since the smallest
// is 8 KB.
struct Names {
    SmsChecksum::Stored sega;
    qint64 codemastersBytes = 0;
    qint64 tableBytes = 0;
};

Names namesOf(const char* image, qint64 read) {
    Names names;
    names.sega = SmsChecksum::stored(image, read);
    // The header ends at 0x7FF0, so a shorter image must not be decoded.
    if (read >= smsheader::kCodemastersHeader + qint64{smsheader::kCodemastersHeaderSize}) {
        const smsheader::CodemastersHeader codemasters =
            smsheader::codemastersHeader(reinterpret_cast<const std::uint8_t*>(image) + smsheader::kCodemastersHeader);
        // A count of 32 banks gives 0x80000 bytes, 512 KB.
        names.codemastersBytes = codemasters.valid ? codemasters.banks * kBank : 0;
    }
    // The table is keyed by the CRC-32 of the first 8 KB, so a shorter read has no key.
    if (read >= kKeyBytes) {
        const tables::SmsGame* game = tables::findSmsGame(device::crc32(image, kKeyBytes));
        names.tableBytes = game != nullptr ? game->romSize : 0;
    }
    return names;
}

void addNames(romsize::Candidate& candidate, const Names& names, const char* image, qint64 read) {
    const qint64 size = candidate.bytes;
    // Only sizes a size code can name have a checksum range. The sum is tried with the candidate's
    // size, not the header's, so a matching checksum can support a size that the size code
    // contradicts.
    if (names.sega.at >= 0 &&
        std::find(std::begin(kCodedSizes), std::end(kCodedSizes), size) != std::end(kCodedSizes)) {
        std::uint16_t computed = 0;
        if (SmsChecksum::matches(image, read, size, names.sega.checksum, computed)) {
            candidate.findings << romsize::Finding{
                romsize::Evidence::Checksum,
                phrase(QT_TRANSLATE_NOOP(
                    "smsThreadDump", "the \"TMR SEGA\" checksum matches over the range of a cartridge of this size"))};
        }
        if (names.sega.range == size) {
            candidate.findings << romsize::Finding{
                romsize::Evidence::Header,
                phrase(QT_TRANSLATE_NOOP("smsThreadDump", "the \"TMR SEGA\" header's size code names this size"))};
        }
    }
    if (names.codemastersBytes == size) {
        candidate.findings << romsize::Finding{
            romsize::Evidence::Header,
            phrase(QT_TRANSLATE_NOOP("smsThreadDump", "the Codemasters header counts this many banks"))};
    }
    if (names.tableBytes == size) {
        candidate.findings << romsize::Finding{
            romsize::Evidence::Header, phrase(QT_TRANSLATE_NOOP("smsThreadDump", "the game table gives this size"))};
    }
}

}  // namespace

// Built once, on the first call. The order matters: evidence() stops at the first size beyond the
// read.
const QVector<qint64>& plausibleSizes() {
    static const QVector<qint64> sizes = [] {
        QVector<qint64> all = romsize::powersOfTwo(8 * kKilobyte, kMapperArea);
        for (qint64 kilobytes : kOtherSizes) {
            all << kilobytes * kKilobyte;
        }
        std::sort(all.begin(), all.end());
        return all;
    }();
    return sizes;
}

QVector<romsize::Candidate> evidence(const char* image, qint64 read) {
    const Names names = namesOf(image, read);
    QVector<romsize::Candidate> candidates;
    for (const qint64 size : plausibleSizes()) {
        if (size > read) {
            break;
        }
        romsize::Candidate candidate{size, false, {}};
        switch (past(image, size, read)) {
            case romsize::Past::Rom:
                // An excluded size stays in the list, but without findings.
                candidate.excluded = true;
                break;
            case romsize::Past::Mirror:
                candidate.findings << romsize::Finding{
                    romsize::Evidence::Mirror,
                    phrase(QT_TRANSLATE_NOOP("smsThreadDump",
                                             "the cartridge repeats it from here on, as a board of this size does"))};
                break;
            // Nothing past the size, or only fill, neither supports nor excludes it; the names can
            // still speak for it.
            default:
                break;
        }
        if (!candidate.excluded) {
            addNames(candidate, names, image, read);
        }
        candidates << candidate;
    }
    return candidates;
}

}  // namespace smssize
