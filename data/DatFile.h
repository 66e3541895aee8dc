// One DAT file of known dumps as the preservation groups publish them (Logiqx XML:
// <datafile>, <header>, <game> or <machine> with <rom name size crc md5 sha1 sha256
// status>), read with QXmlStreamReader into compact records for the index. The file is
// outside input: it is only read, never written; a file larger than kLargestFile, a ZIP,
// malformed or truncated XML, a document that is not a datafile and any entity
// declaration refuse the whole file (no entity is ever expanded); an entry with an absurd
// size or a hash that is not hexadecimal of its length is left out and counted.
#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>

#include <array>
#include <cstdint>
#include <vector>

namespace dat {

// The most a DAT may hold: the largest published ones are a few tens of MB.
constexpr qint64 kLargestFile = 200 * 1024 * 1024;
// A size above this is no file's: a typing error or a hostile DAT.
constexpr qint64 kLargestRom = qint64{1} << 40;

struct Header {
    QString name;
    QString version;
    QString date;
};

// One <rom> of a game, with the hashes it gives; an entry without a size, or with neither
// SHA-1 nor CRC-32, is not kept (it can never name an image).
struct Rom {
    enum Has : std::uint8_t { Crc = 1, Md5 = 2, Sha1 = 4, Sha256 = 8, BadDump = 16 };

    qint64 size = 0;
    std::uint32_t crc = 0;
    std::array<std::uint8_t, 16> md5{};
    std::array<std::uint8_t, 20> sha1{};
    std::uint8_t has = 0;
    int game = 0;  // index into DatFile::games

    bool hasAll(std::uint8_t flags) const { return (has & flags) == flags; }
};

// Why a whole file was not read.
enum class FileFault {
    None,
    NotFound,
    Unreadable,
    TooLarge,
    Zip,
    Malformed,
    Truncated,
    Entities,
    NotDatafile,
};

// Why an entry was left out: the attribute that is wrong.
enum class EntryFault { Size, Crc, Md5, Sha1, Sha256 };

struct EntrySkip {
    EntryFault fault = EntryFault::Size;
    QString game;
    QString value;  // the attribute's text, cut to a printable length
};

struct DatFile {
    QString path;
    Header header;
    QVector<QString> games;
    std::vector<Rom> roms;

    FileFault fault = FileFault::None;
    // For Malformed and Truncated: the XML reader's message and line; for Unreadable: the
    // system's message; for NotDatafile: the root element's name.
    QString faultDetail;
    qint64 faultLine = 0;

    int skippedEntries = 0;
    EntrySkip firstSkip;

    bool read() const { return fault == FileFault::None; }
};

// The DAT in `bytes`; `path` is only kept to name it.
DatFile readDat(const QByteArray& bytes, const QString& path = QString());
// The DAT in the file at `path`.
DatFile readDatFile(const QString& path);

}  // namespace dat
