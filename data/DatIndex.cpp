/*
 * Gathers the entries of parsed DAT files into two arrays and tells which of them describe a given
 * image. Files come in through add(), then seal() sorts both arrays; the binary searches in
 * mayName() and find() rely on that order. find() grades each hit by how its hashes agree with the
 * image's, and judge() turns the graded list into one proof, or one overruled match, for a single
 * console.
 */
#include "DatIndex.h"

#include "DatSystem.h"

#include <algorithm>
#include <cstring>
#include <tuple>

namespace dat {

namespace {

// Compares as many bytes as the image's digest holds, so the caller must first check that length
// against the array: find() asks for 20 or 16.
bool sameBytes(const std::uint8_t* ours, const QByteArray& image) {
    return std::memcmp(ours, image.constData(), static_cast<std::size_t>(image.size())) == 0;
}

}  // namespace

void DatIndex::add(const DatFile& file) {
    if (!file.read()) {
        return;
    }
    // Taken before the append, so it is the new listing's position; games_ grows in step, and the
    // same number finds the DAT's game names.
    const int dat = dats_.size();
    dats_.append({file.path, file.header, consoleOf(file.header.name), static_cast<int>(file.roms.size())});
    games_.append(file.games);
    for (const Rom& rom : file.roms) {
        (rom.hasAll(Rom::Crc) ? byCrc_ : bySha1_).push_back({rom, dat});
    }
}

void DatIndex::seal() {
    // Stable: entries with the same key stay in the order of their DATs.
    std::stable_sort(byCrc_.begin(), byCrc_.end(), [](const Entry& a, const Entry& b) {
        return std::tie(a.rom.crc, a.rom.size) < std::tie(b.rom.crc, b.rom.size);
    });
    std::stable_sort(bySha1_.begin(), bySha1_.end(),
                     [](const Entry& a, const Entry& b) { return a.rom.sha1 < b.rom.sha1; });
}

bool DatIndex::mayName(std::uint32_t crc, qint64 size) const {
    Entry key{};
    key.rom.crc = crc;
    key.rom.size = size;
    const bool crcListed = std::binary_search(byCrc_.begin(), byCrc_.end(), key, [](const Entry& a, const Entry& b) {
        return std::tie(a.rom.crc, a.rom.size) < std::tie(b.rom.crc, b.rom.size);
    });
    // The SHA-1 is not known here, so an equal size is enough, and find() may still match nothing.
    return crcListed ||
           std::any_of(bySha1_.begin(), bySha1_.end(), [size](const Entry& entry) { return entry.rom.size == size; });
}

QVector<Match> DatIndex::find(std::uint32_t crc, const QByteArray& md5, const QByteArray& sha1, qint64 size) const {
    QVector<Match> found;
    auto note = [&](const Entry& entry, Match::How how) {
        const QString& game = games_.at(entry.dat).at(entry.rom.game);
        for (const Match& earlier : found) {
            if (earlier.dat == entry.dat && earlier.game == game) {
                return;
            }
        }
        found.append({how, entry.dat, game, entry.rom.hasAll(Rom::BadDump)});
    };
    // A digest of another length counts as not given, and an entry that states that hash then
    // cannot agree with it.
    const bool withSha1 = sha1.size() == 20;
    const bool withMd5 = md5.size() == 16;

    Entry key{};
    key.rom.crc = crc;
    key.rom.size = size;
    const auto crcRange = std::equal_range(byCrc_.begin(), byCrc_.end(), key, [](const Entry& a, const Entry& b) {
        return std::tie(a.rom.crc, a.rom.size) < std::tie(b.rom.crc, b.rom.size);
    });
    for (auto entry = crcRange.first; entry != crcRange.second; ++entry) {
        const Rom& rom = entry->rom;
        const bool sha1Agrees = rom.hasAll(Rom::Sha1) && withSha1 && sameBytes(rom.sha1.data(), sha1);
        const bool md5Agrees = rom.hasAll(Rom::Md5) && withMd5 && sameBytes(rom.md5.data(), md5);
        // CRC-32 and size already agree here. A different SHA-1 makes the entry Other; the same
        // SHA-1 with a different MD5 drops it.
        if ((rom.hasAll(Rom::Sha1) && !sha1Agrees) || (rom.hasAll(Rom::Md5) && !md5Agrees)) {
            // An entry that gives both the image's SHA-1 and another MD5 contradicts itself.
            if (!sha1Agrees) {
                note(*entry, Match::How::Other);
            }
        } else if (sha1Agrees) {
            note(*entry, Match::How::Sha1);
        } else if (!rom.hasAll(Rom::Sha256)) {
            note(*entry, md5Agrees ? Match::How::Md5 : Match::How::Crc32);
        }
    }
    if (withSha1) {
        std::copy(sha1.constBegin(), sha1.constEnd(), key.rom.sha1.begin());
        const auto shaRange = std::equal_range(bySha1_.begin(), bySha1_.end(), key,
                                               [](const Entry& a, const Entry& b) { return a.rom.sha1 < b.rom.sha1; });
        for (auto entry = shaRange.first; entry != shaRange.second; ++entry) {
            // These entries are sorted by SHA-1 alone, so the size is checked for each hit.
            if (entry->rom.size == size &&
                (!entry->rom.hasAll(Rom::Md5) || (withMd5 && sameBytes(entry->rom.md5.data(), md5)))) {
                note(*entry, Match::How::Sha1);
            }
        }
    }
    std::stable_sort(found.begin(), found.end(), [](const Match& a, const Match& b) { return a.how < b.how; });
    return found;
}

Verdict judge(const QVector<Match>& matches, const DatIndex& index, int console) {
    Verdict verdict;
    const Match* overruling = nullptr;
    for (const Match& match : matches) {
        if (match.how == Match::How::Other) {
            overruling = &match;
            break;
        }
    }
    for (const Match& match : matches) {
        // Zero stands for no known console on both sides, so two zeros must not count as the same
        // one.
        const bool ours = console != 0 && index.dats().at(match.dat).console == console;
        const bool names = match.how != Match::How::Other;
        if (!verdict.proof && !verdict.overruled && ours && names && !match.badDump) {
            // A SHA-1 match stands regardless. With a Crc32 match of this console followed by an
            // Other, the first becomes overruled, the second overruledBy, and proof stays empty.
            if (match.how != Match::How::Sha1 && overruling != nullptr) {
                verdict.overruled = match;
                verdict.overruledBy = *overruling;
                continue;
            }
            verdict.proof = match;
            continue;
        }
        // Other entries stay out of this list; the first of them can show only as overruledBy.
        if (names) {
            verdict.others.append(match);
        }
    }
    return verdict;
}

}  // namespace dat
