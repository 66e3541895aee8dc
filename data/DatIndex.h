// The dumps of every DAT read, indexed so that a look-up never scans: every entry with a
// CRC-32 sorted by CRC-32 and size, those without one by SHA-1. A look-up returns what each
// entry of the image's size says of it; judge() weighs that for a dump of one console.
#pragma once

#include "DatFile.h"

#include <QByteArray>
#include <QString>
#include <QVector>

#include <cstdint>
#include <optional>
#include <vector>

namespace dat {

// A DAT in the index.
struct Listing {
    QString path;
    Header header;
    int console = 0;  // the console table's code, 0 for none of ours
    int dumps = 0;    // entries indexed
};

struct Match {
    // How the entry names the image, strongest first.
    enum class How {
        Sha1,   // its SHA-1 (and every other hash it gives) is the image's
        Md5,    // it has no SHA-1: its MD5 and CRC-32 are the image's
        Crc32,  // it has nothing stronger than a CRC-32, and that is the image's
        Other,  // its CRC-32 is the image's, but a stronger hash it gives is not: another image
    };
    How how = How::Crc32;
    int dat = 0;  // index into DatIndex::dats()
    QString game;
    bool badDump = false;
};

class DatIndex {
public:
    // Adds the entries of a DAT that was read (a file that was not adds nothing).
    void add(const DatFile& file);
    // After the last add(), before the first find().
    void seal();

    const QVector<Listing>& dats() const { return dats_; }
    int dumps() const { return static_cast<int>(byCrc_.size() + bySha1_.size()); }

    // Every entry of `size` bytes that names the image with these digests (`md5` 16 bytes,
    // `sha1` 20), one per DAT and game, in the order of How, then of the DATs' adding.
    // An entry whose SHA-256 is its strongest hash is never matched (the image's is not
    // taken).
    QVector<Match> find(std::uint32_t crc, const QByteArray& md5, const QByteArray& sha1, qint64 size) const;
    // Whether find() can match anything for an image of `size` bytes with this CRC-32: an
    // entry with this CRC-32 and size, or one of this size that gives no CRC-32. False lets
    // a caller skip the stronger digests.
    bool mayName(std::uint32_t crc, qint64 size) const;

private:
    struct Entry {
        Rom rom;
        int dat;
    };
    QVector<Listing> dats_;
    QVector<QVector<QString>> games_;
    std::vector<Entry> byCrc_;
    std::vector<Entry> bySha1_;
};

// What the DATs say of an image dumped for one console.
struct Verdict {
    // The strongest match in a DAT of this console that is not marked bad: the known dump
    // the image is. A CRC-32 or MD5 match proves nothing where an entry with the same
    // CRC-32 and size gives another, stronger hash: the stronger hash wins.
    std::optional<Match> proof;
    // The weaker match that an entry's other hash overruled, and that entry.
    std::optional<Match> overruled;
    std::optional<Match> overruledBy;
    // Every other match, in the order found.
    QVector<Match> others;
};

Verdict judge(const QVector<Match>& matches, const DatIndex& index, int console);

}  // namespace dat
