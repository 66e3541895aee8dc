// The ROM size of a dumped cartridge, decided once, from everything the image read shows.
// Each console's Dump worker reads up to the largest size its board can hold and reports,
// for every size a real board of the console can have, what the image says of it: whether
// the bytes past it rule it out, and the findings for it (a known dump, the cartridge's own
// checksum, the open-bus pattern, a mirror, the header). decide() weighs them.
//
// A cut below the read rests only on evidence that the ROM ends there: a known dump of
// that size, the documented open-bus pattern from there on, or a mirror of data that is not
// fill. A checksum or the header cannot cut: padding sums to nothing, and a header is only
// what its author wrote. The one checksum that may decide is one that tells two readings
// apart: on a board that lays its ROM out in parts, a sum that matches the parts put
// together and not the bus read in order (where the bytes between the parts sum to
// nothing, both match, and it decides nothing). Fill (one byte value, or a short pattern repeated) and bytes every
// image of a console shares are evidence of nothing.
#pragma once

#include <QString>
#include <QVector>
#include <QtGlobal>

#include <optional>
#include <utility>

namespace romsize {

// Kinds of evidence for a size, strongest first.
enum class Evidence {
    KnownDump,  // a known dump's SHA-1 matches the image cut to the size
    Checksum,   // the cartridge's own checksum matches at the size
    OpenBus,    // from the size on, the bus shows the pattern of no chip answering
    Mirror,     // from the size on, the image repeats ROM that is not fill, as the board's address lines do
    // The cartridge's own checksum matches the image only as the board lays its parts out,
    // and not the bus read in order: the sum tells the two readings apart.
    Layout,
    Header,  // the header (or a game table found through it) names the size
    // From the size on, the bus reads what the board reads past a smaller ROM where no chip
    // answers (0xFF); padding reads the same, so the size stands but cannot cut.
    Blank,
};

// Whether a kind of evidence shows that the ROM ends at its size, and so may cut the read.
bool endsRom(Evidence evidence);

struct Finding {
    Evidence evidence = Evidence::Header;
    // What was seen, as the log says it (translated by the worker): "the header's checksum
    // matches", "the cartridge repeats its first 1 MB from here on".
    QString what;
};

// A range of the bytes read: where one part of a ROM shows on the bus.
struct Part {
    qint64 from = 0;
    qint64 bytes = 0;
    bool operator==(const Part& other) const { return from == other.from && bytes == other.bytes; }
};

// A size a board of the console can hold, and what the image says of it.
struct Candidate {
    Candidate() = default;
    Candidate(qint64 bytes_, bool excluded_, QVector<Finding> findings_, QVector<Part> parts_ = {})
        : bytes(bytes_), excluded(excluded_), findings(std::move(findings_)), parts(std::move(parts_)) {}

    qint64 bytes = 0;
    // The bytes read past this size are ROM of their own (neither a mirror, nor fill, nor
    // open bus), so the ROM is larger.
    bool excluded = false;
    QVector<Finding> findings;
    // Where the ROM of this size lies in the read, in image order, on a board that does not
    // show it in one run from 0; empty for the first `bytes` of the read.
    QVector<Part> parts;

    // The strongest finding, or none.
    std::optional<Finding> strongest() const;
};

struct Decision {
    // The size to save; 0 when no size a board can hold is left.
    qint64 bytes = 0;
    // The finding that set the end below the read, or the strongest one at the size.
    std::optional<Finding> decidedBy;
    // The size was cut below what was read.
    bool cut = false;
    // The decided size's parts in the read (Candidate::parts); empty for the first `bytes`.
    QVector<Part> parts;
    // A smaller size that the evidence names (checksum, header or blank) and cannot exclude: the
    // bytes past it are what a board of that size could show. 0 when none.
    qint64 alsoStanding = 0;
    std::optional<Finding> alsoStandingBecause;
    QVector<Part> alsoStandingParts;
};

// The parts of `candidate`'s ROM in the read, in image order: its own, or its first `bytes`.
QVector<Part> partsOf(const Candidate& candidate);

// Decides from the candidates (any order; those above `read` are ignored). The size is
// the smallest candidate a known dump matches; else the smallest one that the open-bus
// pattern, a mirror or a checksum of its layout ends; else the largest candidate not above the read. A smaller
// candidate that is not excluded and has a checksum, header or blank finding stands beside it.
Decision decide(QVector<Candidate> candidates, qint64 read);

// Power-of-two sizes from `smallest` to `largest`.
QVector<qint64> powersOfTwo(qint64 smallest, qint64 largest);

// How the bytes read past a size look when set against a ROM of that size.
enum class Past {
    Nothing,       // nothing was read past it
    Mirror,        // a repeat of the ROM as the board's address lines make it, of data that is not fill
    MirrorOfFill,  // the same, but what repeats is fill: it proves nothing
    Fill,          // one byte value or a short pattern throughout
    Rom,           // anything else: the ROM goes on
};

// The bytes from `size` to `read` in `image` against a ROM of `size` bytes whose board
// repeats it every `size` bytes (a power-of-two chip with the address lines above it not
// wired).
Past pastPowerOfTwo(const char* image, qint64 size, qint64 read);

// Whether `count` bytes at `data` are fill: one byte value, or a pattern of at most
// kLongestFillPeriod bytes repeated throughout.
bool isFill(const char* data, qint64 count);
constexpr qint64 kLongestFillPeriod = 0x1000;

// A size as the log shows it: "4 MB", "48 KB", "1536 bytes".
QString sizeText(qint64 bytes);

}  // namespace romsize
