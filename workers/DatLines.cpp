/*
 * Turns the results of DAT loading and matching into translated log lines, and keeps no state
 * between calls. A dump worker logs the lines of loaded() after its first read, uses knownDump()
 * to name the proof a DAT gives, and calls notes() once the image is saved. Matches and skip
 * records carry only a position in the index's list of DATs, so they must be passed with the index
 * they came from. The badDump flag of notes() goes beyond text: the worker counts it as a failed
 * check.
 */
#include "DatLines.h"

#include "WorkerBase.h"
#include "data/ConsoleTable.h"

#include <QFileInfo>

namespace {

// Listings named after a dump, at most: a DAT that lists one image a thousand times says
// nothing more for it.
constexpr int kMostOthers = 8;

}  // namespace

// Without a header name the file name stands in, less its last suffix only: "a/Set.v2.dat" gives
// "Set.v2". The version is joined on before printable() runs, so both texts pass through it.
QString DatLines::datName(const dat::Listing& listing) {
    QString name = listing.header.name.isEmpty() ? QFileInfo(listing.path).completeBaseName() : listing.header.name;
    if (!listing.header.version.isEmpty()) {
        name += QLatin1Char(' ') + listing.header.version;
    }
    return WorkerBase::printable(name);
}

QString DatLines::knownDump(const dat::Match& match, const dat::DatIndex& index) {
    // Both texts go in with one arg() call, so a "%2" inside a game's name stays as it is.
    return QStringLiteral("%1 (%2)").arg(WorkerBase::printable(match.game), datName(index.dats().at(match.dat)));
}

QStringList DatLines::loaded(const dat::DatIndex& index, const dat::Report& report) {
    QStringList lines;
    for (const dat::Listing& listing : index.dats()) {
        const QString name =
            listing.header.date.isEmpty()
                ? datName(listing)
                : QStringLiteral("%1 (%2)").arg(datName(listing), WorkerBase::printable(listing.header.date));
        // tr() fills in %n itself and picks the plural form; arg() then sees only %1 and %2.
        lines << tr("DAT read: %1, %n dump(s), from %2", nullptr, listing.dumps)
                     .arg(name, WorkerBase::shownPath(listing.path));
    }
    // However many entries of a DAT were left out, it gets one line: the count covers them all,
    // the reason is the first one's.
    for (const dat::PartlySkipped& partly : report.partly) {
        const dat::Listing& listing = index.dats().at(partly.dat);
        lines << tr("DAT %1: %n entry(s) left out; the first, of %2: %3", nullptr, partly.entries)
                     .arg(datName(listing), WorkerBase::printable(partly.first.game), entryFault(partly.first));
    }
    for (const dat::Skipped& skipped : report.skipped) {
        lines << tr("DAT skipped: %1: %2")
                     .arg(WorkerBase::shownPath(skipped.path), fileFault(skipped.fault, skipped.detail, skipped.line));
    }
    return lines;
}

QString DatLines::fileFault(dat::FileFault fault, const QString& detail, qint64 line) {
    switch (fault) {
        case dat::FileFault::NotFound:
            return tr("no such file or folder.");
        case dat::FileFault::Unreadable:
            return tr("it cannot be read (%1).").arg(detail);
        case dat::FileFault::TooLarge:
            return tr("it is larger than %1 MB, the most a DAT may be.").arg(dat::kLargestFile / (1024 * 1024));
        case dat::FileFault::Zip:
            return tr("it is a ZIP archive; DATs are read unpacked only: unpack it into the folder.");
        case dat::FileFault::Malformed:
            // The detail goes in last, so a percent sign in the parser's text is not taken for a
            // placeholder.
            return tr("it is not well-formed XML (line %1: %2).").arg(line).arg(detail);
        case dat::FileFault::Truncated:
            return tr("it ends before the DAT does (line %1): cut short?").arg(line);
        case dat::FileFault::Entities:
            return tr("it declares entities, which are refused: no entity is expanded.");
        case dat::FileFault::NotDatafile:
            return tr("it is not a Logiqx DAT: its root element is <%1>, not <datafile>.")
                .arg(WorkerBase::printable(detail));
        case dat::FileFault::None:
            break;
    }
    return QString();
}

QString DatLines::entryFault(const dat::EntrySkip& skip) {
    const QString value = WorkerBase::printable(skip.value);
    struct Hash {
        dat::EntryFault fault;
        const char* attribute;
        int digits;
    };
    static const Hash kHashes[] = {
        {dat::EntryFault::Crc, "crc", 8},
        {dat::EntryFault::Md5, "md5", 32},
        {dat::EntryFault::Sha1, "sha1", 40},
        {dat::EntryFault::Sha256, "sha256", 64},
    };
    for (const Hash& hash : kHashes) {
        if (hash.fault == skip.fault) {
            return tr("its %1 \"%2\" is not %3 hexadecimal digits.")
                .arg(QLatin1String(hash.attribute), value)
                .arg(hash.digits);
        }
    }
    // Reached for every fault the table lacks, so a new kind of hash needs a row above or it is
    // reported as a bad size.
    return tr("its size \"%1\" is not a size in bytes.").arg(value);
}

DatLines::Notes DatLines::notes(const dat::Verdict& verdict, const dat::DatIndex& index, int console) {
    Notes notes;
    if (verdict.overruled && verdict.overruledBy) {
        notes.lines << tr("%1 has this CRC-32 and size, but %2 gives them another, stronger hash: "
                          "the stronger hash wins, and this image is not the one the first names.")
                           .arg(knownDump(*verdict.overruled, index), knownDump(*verdict.overruledBy, index));
    }
    const ConsoleEntry* entry = ConsoleTable::findByCode(console);
    const QString consoleName = entry != nullptr ? QString::fromLatin1(entry->label) : QString();
    for (int i = 0; i < verdict.others.size() && i < kMostOthers; ++i) {
        const dat::Match& match = verdict.others.at(i);
        const QString name = knownDump(match, index);
        // The order matters: a bad dump listed for another system is reported as the other
        // system's, and a CRC-32 match is named as such only when neither earlier case holds.
        // Console 0 matches no DAT.
        if (console == 0 || index.dats().at(match.dat).console != console) {
            notes.lines << tr("Listed in a DAT of another system than %1, which proves nothing for this dump: %2.")
                               .arg(consoleName, name);
        } else if (match.badDump) {
            notes.lines << tr("Listed as a bad dump, which proves nothing: %1.").arg(name);
        } else if (match.how == dat::Match::How::Crc32) {
            notes.lines << tr("Also listed, by CRC-32 only: %1.").arg(name);
        } else {
            notes.lines << tr("Also listed: %1.").arg(name);
        }
    }
    // Runs over all the listings, not just those given a line: a bad dump in tenth place still
    // sets the flag. A proof, or a DAT of another system, leaves it unset.
    for (const dat::Match& match : verdict.others) {
        notes.badDump = notes.badDump || (!verdict.proof && match.badDump && console != 0 &&
                                          index.dats().at(match.dat).console == console);
    }
    // With 11 listings, eight get their own line and this one says 3 more.
    if (verdict.others.size() > kMostOthers) {
        notes.lines << tr("... and %n more DAT listing(s) of this image.", nullptr,
                          verdict.others.size() - kMostOthers);
    }
    return notes;
}
