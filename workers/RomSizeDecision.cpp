/*
 * Turns findings about possible ROM sizes into one size to save, and classifies raw bytes as
 * mirror, fill or ROM. decide() drops the impossible candidates, sorts the rest by size, picks one
 * in tiers of evidence, then looks below it for a smaller size that still stands. The byte tests
 * work on their own and keep no state; pastPowerOfTwo() leans on isFill() to tell a telling repeat
 * from an empty one.
 */
#include "RomSizeDecision.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstring>

namespace romsize {

namespace {

// Rank of a finding: lower is stronger.
int rank(Evidence evidence) {
    // The declaration order of Evidence is the ranking, so moving an enumerator changes which
    // finding wins.
    return static_cast<int>(evidence);
}

bool has(const Candidate& candidate, bool (*wanted)(Evidence)) {
    return std::any_of(candidate.findings.cbegin(), candidate.findings.cend(),
                       [wanted](const Finding& finding) { return wanted(finding.evidence); });
}

bool isKnownDump(Evidence evidence) {
    return evidence == Evidence::KnownDump;
}

bool namesSize(Evidence evidence) {
    return evidence == Evidence::Checksum || evidence == Evidence::Header || evidence == Evidence::Blank;
}

std::optional<Finding> strongestOf(const Candidate& candidate, bool (*wanted)(Evidence)) {
    std::optional<Finding> best;
    for (const Finding& finding : candidate.findings) {
        // Strictly lower, so of two findings of the same kind the first one added is kept.
        if (wanted(finding.evidence) && (!best || rank(finding.evidence) < rank(best->evidence))) {
            best = finding;
        }
    }
    return best;
}

bool any(Evidence) {
    return true;
}

// The smallest period of at most kLongestFillPeriod that the first `count` bytes have, or 0.
qint64 shortPeriod(const char* data, qint64 count) {
    // A pattern must fit twice to count: in the three bytes A B A, period 2 is not tried. One
    // comparison of the data with itself shifted by the period proves the whole run, as each byte
    // then equals the one a period earlier.
    for (qint64 period = 1; period <= kLongestFillPeriod && period * 2 <= count; ++period) {
        if (std::memcmp(data, data + period, static_cast<std::size_t>(count - period)) == 0) {
            return period;
        }
    }
    return 0;
}

}  // namespace

bool endsRom(Evidence evidence) {
    return evidence == Evidence::KnownDump || evidence == Evidence::OpenBus || evidence == Evidence::Mirror ||
           evidence == Evidence::Layout;
}

QVector<Part> partsOf(const Candidate& candidate) {
    return candidate.parts.isEmpty() ? QVector<Part>{{0, candidate.bytes}} : candidate.parts;
}

std::optional<Finding> Candidate::strongest() const {
    return strongestOf(*this, any);
}

Decision decide(QVector<Candidate> candidates, qint64 read) {
    candidates.erase(
        std::remove_if(candidates.begin(), candidates.end(),
                       [read](const Candidate& c) { return c.excluded || c.bytes <= 0 || c.bytes > read; }),
        candidates.end());
    // Ascending order is what makes each search below find the smallest match and the last element
    // the largest size.
    std::sort(candidates.begin(), candidates.end(),
              [](const Candidate& a, const Candidate& b) { return a.bytes < b.bytes; });
    Decision decision;
    if (candidates.isEmpty()) {
        return decision;
    }
    // Known dumps get a pass of their own, so one at 2 MB wins over a mirror at 1 MB, which a
    // single search from the smallest size would have met first.
    auto end =
        std::find_if(candidates.cbegin(), candidates.cend(), [](const Candidate& c) { return has(c, isKnownDump); });
    if (end == candidates.cend()) {
        end = std::find_if(candidates.cbegin(), candidates.cend(), [](const Candidate& c) { return has(c, endsRom); });
    }
    if (end != candidates.cend()) {
        decision.bytes = end->bytes;
        // Only findings that may end a ROM are asked for here. A checksum at the same size ranks
        // above an open-bus pattern, yet it must not be given as the reason for a cut.
        decision.decidedBy = strongestOf(*end, endsRom);
        decision.cut = end->bytes < read;
    } else {
        end = candidates.cend() - 1;
        decision.bytes = end->bytes;
        decision.decidedBy = end->strongest();
    }
    decision.parts = end->parts;
    if (decision.decidedBy && decision.decidedBy->evidence == Evidence::KnownDump) {
        return decision;
    }
    // A smaller size the cartridge names, with nothing past it that rules it out.
    for (auto other = candidates.cbegin(); other != end; ++other) {
        const std::optional<Finding> because = strongestOf(*other, namesSize);
        if (!because) {
            continue;
        }
        // Of sizes named alike, the smallest: a checksum that holds over fill holds at every
        // size the fill reaches.
        const bool stronger =
            !decision.alsoStandingBecause || rank(because->evidence) < rank(decision.alsoStandingBecause->evidence);
        // The kind of evidence goes before the size: with 4 MB decided, a header at 512 KB is
        // replaced by a checksum at 1 MB, but not by another header there.
        if (stronger) {
            decision.alsoStanding = other->bytes;
            decision.alsoStandingBecause = because;
            decision.alsoStandingParts = other->parts;
        }
    }
    return decision;
}

QVector<qint64> powersOfTwo(qint64 smallest, qint64 largest) {
    QVector<qint64> sizes;
    // A start of 0 gives an empty list, as doubling would never move it. The values are only
    // doubled, so powers of two come out only when `smallest` is one: 3 would give 3, 6, 12.
    for (qint64 size = smallest; size > 0 && size <= largest; size *= 2) {
        sizes << size;
    }
    return sizes;
}

bool isFill(const char* data, qint64 count) {
    if (count <= 1) {
        return true;
    }
    // A period of the whole is a period of its start; the smallest period of the start then
    // divides it, so it is the only one to try on the whole.
    const qint64 start = std::min(count, 2 * kLongestFillPeriod);
    const qint64 period = shortPeriod(data, start);
    if (period == 0) {
        return false;
    }
    // The start alone proves nothing about the rest, so its period is checked once more over all
    // the bytes.
    return std::memcmp(data, data + period, static_cast<std::size_t>(count - period)) == 0;
}

Past pastPowerOfTwo(const char* image, qint64 size, qint64 read) {
    if (size <= 0 || read <= size) {
        return Past::Nothing;
    }
    bool repeats = true;
    for (qint64 at = size; at < read && repeats; at += size) {
        // The last repeat may be cut short: with a size of 1 MB and 2.5 MB read, the final
        // comparison covers half a megabyte.
        const qint64 count = std::min(size, read - at);
        repeats = std::memcmp(image + at, image, static_cast<std::size_t>(count)) == 0;
    }
    if (repeats) {
        // An image of 0xFF throughout repeats at every size, so a repeat has to be tested for fill
        // before it counts as a mirror.
        return isFill(image, size) ? Past::MirrorOfFill : Past::Mirror;
    }
    return isFill(image + size, read - size) ? Past::Fill : Past::Rom;
}

QString sizeText(qint64 bytes) {
    constexpr qint64 kKilobyte = 1024;
    constexpr qint64 kMegabyte = kKilobyte * kKilobyte;
    // Only whole multiples take the larger unit, so that no size is rounded: 1.5 MB shows as "1536
    // KB".
    if (bytes >= kMegabyte && bytes % kMegabyte == 0) {
        return QCoreApplication::translate("romsize", "%1 MB").arg(bytes / kMegabyte);
    }
    if (bytes >= kKilobyte && bytes % kKilobyte == 0) {
        return QCoreApplication::translate("romsize", "%1 KB").arg(bytes / kKilobyte);
    }
    return QCoreApplication::translate("romsize", "%1 bytes").arg(bytes);
}

}  // namespace romsize
