#include "MsxRomSize.h"

#include <QCoreApplication>

#include <algorithm>

namespace {

constexpr qint64 kKb = 1024;

// How the board shows a bank past a smaller ROM.
enum class Past { Wraps, ReadsBlank };

struct Reach {
    int mapper;  // the settings panel's MSX mapper value
    qint64 bytes;
    Past past;
};

// The reach of each register (5.3): MSX-DOS2, Super Lode Runner and the Korean boards as far
// as the Info probe pages (128 banks); Konami SCC up to 512 KB; Konami (and Majutsushi) five
// bank bits, 256 KB; ASCII 8 KB bank values 0-15; ASCII 16 KB values 0-15.
constexpr Reach kReach[] = {
    {1, 2048 * kKb, Past::Wraps},      {2, 512 * kKb, Past::Wraps},   {3, 256 * kKb, Past::ReadsBlank},
    {4, 128 * kKb, Past::Wraps},       {5, 256 * kKb, Past::Wraps},   {8, 256 * kKb, Past::Wraps},
    {10, 256 * kKb, Past::ReadsBlank}, {12, 2048 * kKb, Past::Wraps}, {16, 2048 * kKb, Past::Wraps},
    {17, 2048 * kKb, Past::Wraps},
};

const Reach* reachOf(int mapper) {
    const auto* row =
        std::find_if(std::begin(kReach), std::end(kReach), [mapper](const Reach& r) { return r.mapper == mapper; });
    return row == std::end(kReach) ? nullptr : row;
}

bool allBlank(const char* data, qint64 count) {
    return std::all_of(data, data + count, [](char c) { return static_cast<std::uint8_t>(c) == 0xFF; });
}

}  // namespace

qint64 MsxRomSize::reach(int mapper) {
    const Reach* row = reachOf(mapper);
    return row ? row->bytes : 0;
}

QVector<romsize::Candidate> MsxRomSize::evidence(int mapper, const char* image, qint64 read) {
    const Reach* row = reachOf(mapper);
    const qint64 largest = qMax(row ? row->bytes : 0, read);
    QVector<romsize::Candidate> candidates;
    for (qint64 size : romsize::powersOfTwo(kSmallest, largest)) {
        romsize::Candidate candidate{size, false, {}};
        if (size >= read || !row) {
            candidates << candidate;
            continue;
        }
        if (row->past == Past::ReadsBlank) {
            const bool blank = allBlank(image + size, read - size);
            candidate.excluded = !blank;
            if (blank) {
                candidate.findings << romsize::Finding{
                    romsize::Evidence::Blank,
                    QCoreApplication::translate(
                        "msxThreadDump",
                        "the pages past it read 0xFF, as this board reads past a smaller ROM, and as padding does")};
            }
        } else {
            const romsize::Past past = romsize::pastPowerOfTwo(image, size, read);
            candidate.excluded = past == romsize::Past::Rom;
            if (past == romsize::Past::Mirror) {
                candidate.findings << romsize::Finding{
                    romsize::Evidence::Mirror,
                    QCoreApplication::translate("msxThreadDump", "the mapper shows the first %1 again past it")
                        .arg(romsize::sizeText(size))};
            }
        }
        candidates << candidate;
    }
    return candidates;
}
