// What a dumped image says about itself: the cartridge's own checksums and the ROM size
// that its header or a game table gives. Each console's Dump worker finds them in its image
// (DumpWorker::checkImage, with the console's rules in a unit of its own); the skeleton
// states every one after the save and warns of each that does not hold.
#pragma once

#include <QStringList>
#include <QVector>
#include <QtGlobal>

#include <cstdint>

// A checksum the cartridge carries, against the one computed from the image.
struct ChecksumCheck {
    // Name of the check, e.g. "Header checksum (0x14D)": a text marked for translation in
    // the context of the console's Dump worker.
    const char* name = nullptr;
    std::uint32_t stored = 0;
    std::uint32_t computed = 0;
    int digits = 4;  // hexadecimal digits shown

    bool passed() const { return stored == computed; }
};

// A ROM size that something other than the dump names.
struct SizeClaim {
    enum class Source { Header, GameTable };
    Source source = Source::Header;
    qint64 bytes = 0;
    // The header's size code names the power of two a smaller ROM is rounded up to: any
    // size above half of it agrees.
    bool roundedUp = false;
    // The header names only the least the ROM holds (a checksum range): any size from it up
    // agrees.
    bool atLeast = false;

    bool agrees(qint64 size) const {
        if (roundedUp) {
            return size <= bytes && size > bytes / 2;
        }
        return atLeast ? size >= bytes : size == bytes;
    }
};

struct ImageChecks {
    QVector<ChecksumCheck> checksums;
    QVector<SizeClaim> sizes;
    // Said instead of the checksum lines when the image shows no header to check (marked
    // for translation like the names); null when it has one.
    const char* missingHeader = nullptr;
    // Whether a cartridge of this console cannot be without that header (the console will
    // not start it): then its absence counts as a failed check.
    bool headerRequired = false;
    // Further lines about the image, said as they are after the checks (already
    // translated), e.g. where the board shows registers instead of ROM.
    QStringList notes;
};
